// The upload dialogs: area list, mask prompt, the list of files found and
// the choice box for each new one.
#include "app/fileops/upload.h"

#include "app/bbsdata/area_damage.h"
#include "app/bbsdata/bbs_files.h"
#include "app/change/change_apply.h"
#include "app/bbsdata/dir_read_at.h"
#include "app/bbsdata/insert_record.h"
#include "app/bbsdata/names.h"
#include "app/bbsdata/recorded_names.h"
#include "app/dialogs/area_list.h"
#include "app/dialogs/choice_box.h"
#include "app/dialogs/file_failure.h"
#include "app/dialogs/notice.h"
#include "app/dialogs/message_box.h"
#include "app/dialogs/pick_list.h"
#include "app/dialogs/plan_report.h"
#include "app/dialogs/wait_box.h"
#include "app/dialogs/read_line.h"
#include "app/change/area_full.h"
#include "app/fileops/field_editor.h"
#include "app/fileops/terminal_handover.h"
#include "app/change/file_plans.h"
#include "app/change/upload_candidates.h"
#include "app/archivers/upload_desc.h"
#include "platform/dir_search.h"
#include "platform/file.h"
#include "window/text_tail.h"
#include "window/window.h"

#include <cstring>
#include <string>

namespace {

int16_t area_position = 0;  // the "Upload Files" area list's remembered position

constexpr int16_t list_rows = 11;  // the list window of the files found

constexpr char no_files_text[] = "\n\n\n                              No Files To Upload";
constexpr char invalid_mask_text[] = "\n\n\n                               Invalid File Mask";

// The mask prompt; false when the operator cancelled. The window is deleted.
// A mask that reaches outside the area's directory (a "..", a separator, a
// drive) is refused with a box, as a cancel.
bool ask_mask(char *mask) {
    const int16_t prompt = wn_createw({.vs_rows = 1, .vs_cols = 80, .x = 2, .y = 2, .height = 1, .width = 76,
                                       .tile_title = " Key File Mask / ESC To Abort / <CR> = *.* "});
    wn_openw(prompt);
    const int16_t got = read_line(mask, 12, 1);
    wn_delw(prompt);
    if (got == read_line_cancelled) return false;
    if (!plain_dos_name(mask)) {
        message_box(any_key_title, invalid_mask_text);
        return false;
    }
    return true;
}

// The number of records the area's header counts (0 when unreadable); read
// with the file opened for writing as well, as the inserter will open it.
std::uint16_t area_record_count(const config_record &config, const directory_record &area) {
    pf_file f = pf_open(area_dir_path(config, area), pf_mode::read_write);
    dir_header h;
    if (!f || !read_dir_header(f, h)) return 0;
    return h.record_count();
}

// The choice box for one file: Upload (0), Skip (1) or Esc (-1). On Upload
// the description is asked for and the record inserted; *inserted tells
// whether it reached the disk. A description file inside the file gives the
// prompt's initial text and the extended description stored with it.
int16_t offer(const config_record &config, const char *name, int16_t area, directory_record *areas,
              int16_t area_count, bool *inserted) {
    *inserted = false;
    int16_t box;
    const std::vector<choice_row> rows = {
        {{" Upload ", 15}, {std::string(name) + " ", 12}, {"into ", 15}, {std::string(areas[area].filename()), 12}},
        {{" Skip This File And Continue", 15}}};
    const int16_t answer = choice_box({.tile_title = " Choose Option / ESC To Abort ", .height = 3, .areas = areas,
                                       .area_count = area_count},
                                      rows, &box);
    if (answer == 0) {
        file_record record;
        record.set_description("");
        const std::optional<desc_fields> found = offered_description(config, device_terminal_hooks(), areas[area], name);
        const std::string initial = found ? found->description : std::string();
        const std::string extended = found ? found->extended : std::string();
        const int16_t described = edit_file_field(config, &record, 1, 1, areas, area, area_count, initial, extended);
        wn_default_scroll = 0;  // the prompt sets it back; this worker's windows have no bars
        if (described != read_line_cancelled) {
            const std::string description(record.description());
            change_plan plan(areas, area_count);
            const std::size_t insert = plan_upload_file(
                plan, 0, area, new_upload_record(config, areas[area], name, description.c_str(), record), extended);
            plan.steps[insert].unique_name = true;  // unless another program has recorded it meanwhile
            const plan_result result = apply_plan_waiting(config, plan);
            report_plan_failures(plan, result, false);  // a missing .dir file is passed over
            *inserted = result.steps[insert].code == step_result::done;
        }
    }
    wn_delw(box);
    return answer;
}

}  // namespace

void upload_area_files(const config_record &config, int16_t area, directory_record *areas, int16_t *answer,
                       int16_t all_areas, const char *mask, int16_t list_window, int16_t area_count) {
    const directory_record &a = areas[area];
    // A damaged .dir or .EXT takes no upload: told before any file is offered.
    if (const std::string damaged = damaged_area_file(config, a); !damaged.empty()) {
        damaged_file_box(damaged);
        return;
    }
    wn_default_scroll = 0;
    int count = area_record_count(config, a);
    // One reading of the directory gives the files and which name reaches
    // which file; the area's names are read once, each file is looked up
    // there and each upload added: the scan reads the .dir file once.
    const pf_dir_scan found = pf_scan_files(std::string(a.path()) + mask);
    if (found.names.empty()) {
        if (!all_areas) message_box(any_key_title, no_files_text);
        wn_default_scroll = 2;
        return;
    }
    recorded_names recorded = read_recorded_names(area_dir_path(config, a), padded_name_size - 1);
    // The names go to the list window as printing each in turn leaves it,
    // written only when the operator next looks (a choice box or a message
    // box, or the area done): the rest would scroll away unseen.
    vs_text_tail listed(list_window, 0);
    for (std::size_t i = 0; i < found.names.size() && *answer != pick_escape && !area_is_full(a, count); ++i) {
        const std::string &disk_name = found.names[i];
        const upload_candidate file = look_at_upload_name(disk_name, recorded.padded);
        // A name that does not lead back to this file is listed as it is on
        // disk (its padded form would name another file) and never offered.
        if (file.skip == upload_skip::no_dos_name || !uploadable_name(found.listing, disk_name, file.padded)) {
            listed.add(disk_name + "\n", 15, 0);
            continue;
        }
        // Once the area has records, the name is shown and offered in its
        // padded form, as the comparison with them leaves it.
        const std::string &name = recorded.records > 0 ? file.padded : disk_name;
        listed.add(name + "\n", 15, 0);
        if (file.skip == upload_skip::recorded) continue;
        listed.write();
        bool inserted = false;
        *answer = offer(config, name.c_str(), area, areas, area_count, &inserted);
        if (inserted) {
            ++count;
            recorded.add(name);
        }
    }
    listed.write();
    if (!all_areas && area_is_full(a, count)) message_box(any_key_title, area_full_text);
    wn_default_scroll = 2;
}

void upload_to_area(const config_record &config, directory_record *areas, int16_t area_count) {
    if (area_count <= 0) return;  // an empty list: as after Esc
    int16_t list = wn_no_window;
    const int16_t area = pick_area(areas, area_count, 80, " Pick Section To Upload Into ", &area_position, &list);
    if (area < 0) {
        wn_delw(list);
        return;
    }
    // Told when the area is chosen, before the mask is asked for.
    if (const std::string damaged = damaged_area_file(config, areas[area]); !damaged.empty()) {
        damaged_file_box(damaged);
        wn_delw(list);
        return;
    }
    char mask[16] = {};
    if (!ask_mask(mask)) {
        wn_delw(list);
        return;
    }
    wn_default_scroll = 0;
    const int16_t files = wn_createw({.vs_rows = list_rows, .vs_cols = 80, .x = 1, .y = 13, .height = list_rows,
                                      .width = 80});
    wn_openw(files);
    int16_t answer = read_line_entered;
    upload_area_files(config, area, areas, &answer, 0, mask, files, area_count);
    wn_delw(files);
    wn_default_scroll = 2;
    wn_delw(list);
}

void upload_to_all_areas(const config_record &config, directory_record *areas, int16_t area_count) {
    char mask[16] = {};
    if (!ask_mask(mask)) return;
    const int16_t progress = wn_createw({.vs_rows = 10, .vs_cols = 80, .x = 1, .y = 1, .height = 10,
                                         .width = 80, .tile_title = " Uploading Files For All Sections "});
    wn_openw(progress);
    wn_default_scroll = 0;
    const int16_t files = wn_createw({.vs_rows = list_rows, .vs_cols = 80, .x = 1, .y = 13, .height = list_rows,
                                      .width = 80, .tile_title = " Upload All / Any Key To Abort "});
    wn_openw(files);
    int16_t answer = read_line_entered;
    for (int16_t area = 0; area < area_count; ++area) {
        vs_printf(progress, 0, 15, 0, "%s\n", std::string(areas[area].name()).c_str());
        upload_area_files(config, area, areas, &answer, 1, mask, files, area_count);
        if (answer == pick_escape) break;
        if (interrupt_key_pressed()) break;
        vs_clear(files, 0, 0, 0);
        vs_locatecur(files, 0, 1, 1);
    }
    wn_default_scroll = 2;
    wn_delw(files);
    wn_delw(progress);
}
