#include "app/fileops/delete.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/dir_records.h"
#include "app/bbsdata/ext_desc.h"
#include "app/bbsdata/bbs_config.h"
#include "app/dialogs/file_failure.h"
#include "app/dialogs/pick_list.h"
#include "app/fileops/tagged_files.h"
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
    const int16_t box = wn_createw({.vs_rows = 3, .vs_cols = 80, .x = 2, .y = 2, .height = 3, .width = 76,
                                    .tile_title = choice_title});
    wn_openw(box);
    vs_printstr(box, 0, 15, 0, " Remove From BBS Database and Delete File From Disk\n");
    vs_printstr(box, 0, 15, 0, " Only Remove From BBS Database");
    const int16_t choice = pick_list(box, {.count = 2, .wrap = true, .areas = areas,
                                           .area_count = area_count});
    bool undeletable = false;
    const std::string path = std::string(areas[area].path()) + name;
    if (choice == 0 && file_exists(path)) undeletable = !pf_delete(path);
    wn_delw(box);
    if (undeletable) file_failure_box("Could Not Delete File: ", path, nullptr);
    return choice;
}

void delete_tagged_files(directory_record *areas, int16_t area_count) {
    int16_t list = wn_no_window, listing = wn_no_window;
    const int16_t area = choose_tagged_files(areas, area_count, 79, " Select Section To Remove Files From ",
                                             &area_position, &list, &listing);
    if (area < 0) return;
    const std::string dir_path = area_dir_path(bbs_config, areas[area]);
    for_each_tagged_record(dir_path, [&](std::uint32_t d, const file_record &record) {
        if (delete_choice(record, area, areas, area_count) < 0) return false;
        if (record.flags() & flag_extended_description) {
            write_status s = ext_delete(bbs_config, record.filename(), areas[area]);
            if (!s.ok()) write_failure_box(s.file);
        }
        write_status s = remove_file_record(dir_path, d);
        if (!s.ok()) write_failure_box(s.file);
        return true;
    });
    wn_delw(listing);
    wn_delw(list);
}
