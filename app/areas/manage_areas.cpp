#include "app/areas/manage_areas.h"

#include "app/bbsdata/area_table.h"
#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/whole_file.h"
#include "app/dialogs/area_names.h"
#include "app/bbsdata/bbs_config.h"
#include "app/dialogs/file_failure.h"
#include "app/dialogs/message_box.h"
#include "app/dialogs/pick_list.h"
#include "platform/file.h"
#include "platform/safe_replace.h"
#include "window/window.h"

#include <string>
#include <vector>

namespace {

int16_t menu_position = 0;  // remembered positions of the three lists
int16_t insert_position = 0;
int16_t delete_position = 0;

constexpr char limit_text[] = "\n\n\n                       Max Numbers of Dirs Reached";

// Reads dirs.dat as the writer opens it (for reading and writing). False,
// with the operator told when the file is there but may not be written,
// when it cannot be opened.
bool load_dirs(const std::string &path, std::vector<unsigned char> &old) {
    pf_file f = pf_open(path, pf_mode::read_write);
    if (f && read_whole_file(f, old)) return true;
    if (pf_is_regular_file(path)) write_failure_box(path);
    return false;
}

void store_dirs(const std::string &path, const std::vector<unsigned char> &bytes) {
    if (!pf_replace_file(path, bytes.data(), bytes.size())) write_failure_box(path);
}

int16_t open_list(int16_t rows, const char *tile_title, const directory_record *areas, int16_t area_count) {
    const int16_t w = wn_createw(rows, 80, 1, 13, 1, 1, 11, 80, 0, wn_border_frame, nullptr, tile_title);
    wn_openw(w);
    print_area_names(areas, area_count, w);
    return w;
}

}  // namespace

void manage_file_areas(int16_t area_count, directory_record *areas) {
    const int16_t menu = wn_createw(2, 80, 1, 1, 1, 1, 2, 79, 0, wn_border_frame, nullptr, " Manage File Areas ");
    wn_openw(menu);
    vs_printstr(menu, 0, 15, 0, " Add A Transfer Section\n");
    vs_printstr(menu, 0, 15, 0, " Delete A Transfer Section");
    const int16_t choice = pick_list(menu, 2, 0, menu_position, 1, 1, 0, areas, area_count, 0, 0);
    if (choice < 0) {
        wn_delw(menu);
        return;
    }
    menu_position = int16_t(choice + 1);
    if (choice == 0) {
        if (area_count + 1 >= area_add_limit)
            message_box(any_key_title, limit_text);
        else
            add_area(areas, area_count);
    } else {
        delete_area(areas, area_count);
    }
    wn_delw(menu);
}

void add_area(directory_record *areas, int16_t area_count) {
    const int16_t list = open_list(int16_t(area_count + 1), " Select Position To Insert Before ", areas, area_count);
    const int16_t p = pick_list(list, int16_t(area_count + 1), 0, insert_position, 0, 1, 0, areas, area_count, 1, 0);
    if (p >= 0) {
        insert_position = int16_t(p + 1);
        const std::string path = dirs_dat_path(bbs_config);
        std::vector<unsigned char> old;
        if (load_dirs(path, old))
            store_dirs(path, dirs_with_area(old, areas, area_count, p, new_area_record(bbs_config.default_path())));
    }
    wn_delw(list);
}

void delete_area(directory_record *areas, int16_t area_count) {
    if (area_count <= 0) return;  // the list would offer nothing
    const int16_t list = open_list(area_count, " Select Transfer Section To Delete ", areas, area_count);
    const int16_t d = pick_list(list, area_count, 0, delete_position, 0, 1, 0, areas, area_count, 1, 0);
    if (d >= 0) {
        delete_position = int16_t(d + 1);
        const std::string path = dirs_dat_path(bbs_config);
        std::vector<unsigned char> old;
        if (load_dirs(path, old)) store_dirs(path, dirs_without_area(old, areas, area_count, d));
    }
    wn_delw(list);
}
