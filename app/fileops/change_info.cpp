// The operation and its queue window.
#include "app/fileops/change_info.h"

#include "app/bbsdata/area_damage.h"
#include "app/bbsdata/bbs_files.h"
#include "app/change/change_apply.h"
#include "app/bbsdata/dir_read_at.h"
#include "app/bbsdata/dir_load.h"
#include "app/bbsdata/record_identity.h"
#include "app/dialogs/file_failure.h"
#include "app/dialogs/area_list.h"
#include "app/dialogs/file_listing.h"
#include "app/dialogs/notice.h"
#include "app/change/file_plans.h"
#include "app/bbsdata/names.h"
#include "app/fileops/field_editor.h"
#include "app/dialogs/pick_list.h"
#include "app/dialogs/plan_report.h"
#include "app/dialogs/wait_box.h"
#include "platform/file.h"
#include "window/window.h"

#include <string>

namespace {

int16_t area_position = 0;   // the area list's remembered position
int16_t field_position = 0;  // the field list's

constexpr char exists_text[] = "File Already Exists In That Directory";

void print_record(int16_t queue, const directory_record &area, const file_record &r) {
    vs_clear(queue, 0, 0, 0);
    vs_locatecur(queue, 0, 1, 1);
    vs_printf(queue, 0, 1, 0, " Filename     : %s\n", std::string(r.filename()).c_str());
    vs_printf(queue, 0, 2, 0, " Description  : %s\n", std::string(r.description()).c_str());
    vs_printstr(queue, 0, 3, 0,
                r.has_extended_description() ? " Extended Desc: YES\n" : " Extended Desc: NO\n");
    vs_printf(queue, 0, 4, 0, " Date Uploaded: %s\n", std::string(r.date()).c_str());
    vs_printf(queue, 0, 5, 0, " Uploaded By  : %s\n", std::string(r.uploader()).c_str());
    vs_printf(queue, 0, 6, 0, " Times D/L    : %x\n", static_cast<unsigned>(r.times_downloaded()));
    vs_printf(queue, 0, 7, 0, " Files Size   : %s\n", size_text(area, r).c_str());
}

// The record the queue works on, found again by what it is in the area's
// .dir file as it is now (opened for reading and writing, as the writer
// that follows needs it): its number, 0 when it is gone or changed, -1 when
// the file cannot be read.
long find_current(const std::string &dir_path, const record_identity &id, file_record &r) {
    dir_image image;
    if (!load_dir_for_change(dir_path, image).ok()) {
        // A file that is not read whole (one too long to be a .dir): the
        // record where it was, when it is still the one; writing it back
        // then tells what is wrong with the file.
        pf_file f = pf_open(dir_path, pf_mode::read_write);
        if (!f || !read_dir_record(f, id.number, r)) return -1;
        return r.bytes == id.record.bytes ? static_cast<long>(id.number) : 0;
    }
    const std::uint32_t k = find_record(image, id);
    if (k) r = image.record(k);
    return k;
}

// The queue of one file: shows the record, edits the chosen field, writes
// the record back; until Esc, or until the record cannot be read. The file
// is the record the listing showed on the chosen row, wherever it stands
// now; when another program takes it away or changes it, the operator is
// told and the queue ends.
void run_queue(const config_record &config, directory_record *areas, int16_t area, int16_t area_count,
               int16_t file) {
    const directory_record &a = areas[area];
    const std::string dir_path = area_dir_path(config, a);
    const std::uint32_t row = static_cast<std::uint32_t>(file) + 1;
    if (file < 0 || !listed_image.has_record(row)) return;
    record_identity id = identity_of(listed_image.record(row), row);
    const int16_t queue =
        wn_createw({.vs_rows = 10, .vs_cols = 80, .x = 10, .y = 7, .height = 10, .width = 60,
                    .tile_title = " Change File Information Queue "});
    wn_openw(queue);
    int16_t choice = 0;
    do {
        wn_default_scroll = 0;
        file_record r;
        const long k = find_current(dir_path, id, r);
        if (k <= 0) {
            if (k == 0) changed_box(dir_path);
            wn_default_scroll = 2;
            break;
        }
        print_record(queue, a, r);
        choice = pick_list(queue, {.count = 3, .start = field_position, .wrap = true, .click_picks = true, .clear = true,
                                   .areas = areas, .area_count = area_count});
        if (choice >= 0) {
            field_position = int16_t(choice + 1);
            const record_identity as_read = identity_of(r, static_cast<std::uint32_t>(k));
            edit_file_field(config, &r, choice, 0, areas, area, area_count);
            change_plan plan(areas, area_count);
            std::size_t record_step = 0;
            if (choice == 0 && !same_padded_form(as_read.record.filename(), r.filename())) {
                // A new name: the file and its extended description follow
                // the record, unless another file has the name already.
                if (plan_rename_answer(config, plan, 0, area, as_read, r.filename(), &record_step) ==
                    rename_answer::exists) {
                    show_notice(exists_text);
                    id = as_read;
                    wn_default_scroll = 2;
                    continue;
                }
            } else {
                plan_rewrite_record(plan, 0, 0, area, as_read, r);
            }
            const plan_result result = apply_plan_waiting(config, plan);
            report_plan_failures(plan, result, false);
            const step_result::code_t code = result.steps[record_step].code;
            if (code == step_result::done) {
                id = identity_of(r, static_cast<std::uint32_t>(k));
            } else if (code == step_result::changed) {
                wn_default_scroll = 2;
                break;  // told already
            } else {
                id = as_read;
            }
        }
        wn_default_scroll = 2;
    } while (choice >= 0);
    wn_delw(queue);
}

}  // namespace

void change_file_information(const config_record &config, directory_record *areas, int16_t area_count) {
    if (area_count <= 0) return;  // an empty list: as after Esc
    int16_t last_file = 0;
    for (;;) {
        int16_t list = wn_no_window;
        const int16_t area = pick_area(areas, area_count, 80, " Select Transfer Section ", &area_position, &list);
        if (area < 0) {
            wn_delw(list);
            return;
        }
        // A damaged .dir or .EXT is told when the area is chosen, before any
        // file or field is asked for; the area list comes back.
        if (const std::string damaged = damaged_area_file(config, areas[area]); !damaged.empty()) {
            damaged_file_box(damaged);
            wn_delw(list);
            continue;
        }
        for (;;) {
            int16_t listing = wn_no_window;
            const int16_t file = list_area_files(config, areas, area, &listing, 0, last_file, area_count);
            if (file == pick_deleted) {
                wn_delw(list);
                wn_delw(listing);
                break;  // back to the area list
            }
            if (file < 0) {
                wn_delw(listing);
                wn_delw(list);
                return;
            }
            run_queue(config, areas, area, area_count, file);
            last_file = int16_t(file + 1);
            wn_delw(listing);
        }
    }
}
