// The move operation's dialogs and the order of its steps.
#include "app/fileops/move.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/dir_reader.h"
#include "app/bbsdata/dir_records.h"
#include "app/bbsdata/ext_desc.h"
#include "app/bbsdata/names.h"
#include "app/dialogs/area_names.h"
#include "app/bbsdata/bbs_config.h"
#include "app/dialogs/file_failure.h"
#include "app/dialogs/message_box.h"
#include "app/dialogs/pick_list.h"
#include "app/fileops/upload.h"
#include "platform/file.h"
#include "window/window.h"

#include <cstdio>
#include <string>

namespace {

int16_t source_position = 0;  // remembered positions of the two area lists
int16_t target_position = 0;

constexpr char exists_text[] = "               File Already Exists In That Directory  : Skipped ";

// The target list's title lives as long as its window.
char target_title[64];

void remove_copy(const directory_record &target, const std::string &name) {
    const std::string path = std::string(target.path()) + name;
    if (!pf_delete(path)) file_failure_box("Could Not Delete File: ", path, nullptr);
}

}  // namespace

int16_t target_has_file(int16_t target, const file_record &record, const directory_record *areas) {
    dir_reader reader(area_dir_path(bbs_config, areas[target]));
    if (!reader.is_open()) return -2;
    const std::string moved = padded_form(record.filename());
    file_record r;
    while (reader.next(r)) {
        if (padded_form(r.filename()) != moved) continue;
        message_line(exists_text);
        return -1;
    }
    return -2;
}

void move_one_file(directory_record *areas, int16_t source, int16_t target, std::uint32_t d,
                   const file_record &record) {
    const std::string name(record.filename());
    const std::string padded = padded_form(name);
    const std::string target_dir = area_dir_path(bbs_config, areas[target]);

    // The target must take the record before anything is copied.
    dir_image probe;
    write_status s = load_dir_for_change(target_dir, probe);
    if (!s.ok()) {
        write_failure_box(s.file);
        return;
    }
    const copy_outcome copy = copy_download(areas[source], areas[target], padded);
    if (copy == copy_outcome::failed) {
        file_failure_box("Could Not Copy File: ", std::string(areas[source].path()) + padded, "The File Was Not Moved");
        return;
    }
    const bool copied = copy == copy_outcome::copied;

    s = insert_file_record(target, areas, name.c_str(), std::string(record.description()).c_str(), 0, record);
    if (!s.ok()) {
        write_failure_box(s.file);
        if (copied) remove_copy(areas[target], padded);
        return;
    }
    if (record.flags() & flag_extended_description) {
        bool entry_copied = false;
        s = ext_move(bbs_config, name, areas, source, target, &entry_copied);
        if (!s.ok() && !entry_copied) {
            // Without its description in the target the file stays where it
            // is: take the new record out again.
            write_failure_box(s.file);
            remove_file_record(target_dir, 1);
            if (copied) remove_copy(areas[target], padded);
            return;
        }
        if (!s.ok()) write_failure_box(s.file);  // the entry is in both files
    }
    s = remove_file_record(area_dir_path(bbs_config, areas[source]), d);
    if (!s.ok()) {
        write_failure_box(s.file);  // recorded in both areas; the source file stays
        return;
    }
    if (copied) {
        const std::string from = std::string(areas[source].path()) + padded;
        if (!pf_delete(from)) file_failure_box("Could Not Delete File: ", from, nullptr);
    }
}

void move_tagged_files(int16_t area_count, directory_record *areas) {
    int16_t list = wn_no_window, listing = wn_no_window;
    const int16_t source = choose_tagged_files(areas, area_count, 80, " Select Section To Move Files From ",
                                               &source_position, &list, &listing);
    if (source < 0) return;
    for_each_tagged_record(area_dir_path(bbs_config, areas[source]), [&](std::uint32_t d, const file_record &record) {
        std::snprintf(target_title, sizeof target_title, " Move %s To Which Section? ",
                      std::string(record.filename()).c_str());
        const int16_t targets = wn_createw(area_count, 80, 2, 2, 1, 1, 8, 76, 0, wn_border_frame, nullptr, target_title);
        wn_openw(targets);
        print_area_names(areas, area_count, targets);
        const int16_t t = pick_list(targets, area_count, 0, target_position, 0, 0, 0, areas, area_count, 0, 0);
        if (t >= 0 && target_has_file(t, record, areas) == -2) {
            target_position = int16_t(t + 1);
            move_one_file(areas, source, t, d, record);
        }
        wn_delw(targets);
        return t >= 0;  // Esc at a target list ends the run
    });
    wn_delw(listing);
    wn_delw(list);
}
