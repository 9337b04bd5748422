#include "app/fileops/delete.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/dir_records.h"
#include "app/bbsdata/ext_desc.h"
#include "app/dialogs/area_names.h"
#include "app/dialogs/bbs_config.h"
#include "app/dialogs/file_failure.h"
#include "app/dialogs/file_listing.h"
#include "app/dialogs/pick_list.h"
#include "app/dialogs/tags.h"
#include "app/fileops/move.h"
#include "platform/file.h"
#include "window/window.h"

#include <cstdio>
#include <string>

namespace {
int16_t area_position = 0;  // the area list's remembered position
char choice_title[32];      // lives as long as the choice box
}  // namespace

int16_t delete_choice(const file_record &record, int16_t area, directory_record *areas, int16_t area_count) {
    const std::string name(record.filename());
    std::snprintf(choice_title, sizeof choice_title, "File: %s", name.c_str());
    const int16_t box = wn_createw(3, 80, 2, 2, 1, 1, 3, 76, 0, wn_border_frame, nullptr, choice_title);
    wn_openw(box);
    vs_printstr(box, 0, 15, 0, " Remove From BBS Database and Delete File From Disk\n");
    vs_printstr(box, 0, 15, 0, " Only Remove From BBS Database");
    const int16_t choice = pick_list(box, 2, 0, 0, 1, 0, 0, areas, area_count, 0, 0);
    bool undeletable = false;
    const std::string path = std::string(areas[area].path()) + name;
    if (choice == 0 && file_exists(path)) undeletable = !pf_delete(path);
    wn_delw(box);
    if (undeletable) file_failure_box("Could Not Delete File: ", path, nullptr);
    return choice;
}

void delete_tagged_files(int16_t area_count, directory_record *areas) {
    if (area_count <= 0) return;
    for (;;) {
        const int16_t list = wn_createw(area_count, 80, 1, 1, 1, 1, 10, 79, 0, wn_border_frame, nullptr,
                                        " Select Section To Remove Files From ");
        wn_openw(list);
        print_area_names(areas, area_count, list);
        const int16_t area = pick_list(list, area_count, 0, area_position, 0, 1, 0, areas, area_count, 1, 0);
        if (area < 0) {
            wn_delw(list);
            return;
        }
        area_position = int16_t(area + 1);
        int16_t listing = wn_no_window;
        const int16_t picked = list_area_files(areas, area, &listing, 1, 0, area_count);
        if (picked == pick_deleted) {
            wn_delw(list);
            wn_delw(listing);
            continue;
        }
        if (picked < 0) {
            wn_delw(listing);
            wn_delw(list);
            return;
        }

        const std::string dir_path = area_dir_path(bbs_config, areas[area]);
        dir_image image;
        const write_status opened = load_dir_for_change(dir_path, image);
        if (opened.code == write_status::failed) write_failure_box(opened.file);
        if (opened.ok()) {
            collect_tagged_names(image);
            for (int k = 0; k < tag_max && tagged_names[k][0]; ++k) {
                if (!load_dir_for_change(dir_path, image).ok()) break;
                const std::uint32_t d = find_record_by_name(image, tagged_names[k]);
                if (d > image.count()) continue;
                const file_record record = image.record(d);
                const int16_t choice = delete_choice(record, area, areas, area_count);
                if (choice < 0) break;
                if (record.flags() & flag_extended_description) {
                    write_status s = ext_delete(bbs_config, record.filename(), areas[area]);
                    if (!s.ok()) write_failure_box(s.file);
                }
                write_status s = remove_file_record(dir_path, d);
                if (!s.ok()) write_failure_box(s.file);
            }
        }
        wn_delw(listing);
        wn_delw(list);
        return;
    }
}
