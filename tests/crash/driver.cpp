// Runs one file operation on the headless screen with a fixed script of
// keys, in the BBS of the current directory (see crash_bbs.h), and exits 0
// when it has run to its end. Built with a file layer that kills the
// process at its N-th change to the disk (AMBREL_CRASH_AT=N), so that the
// crash test can interrupt the operation at every step.
//
//   crash_driver upload|move|delete|sort|add-area|delete-area
#include "app/areas/manage_areas.h"
#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/bbs_config.h"
#include "app/fileops/delete.h"
#include "app/fileops/move.h"
#include "app/fileops/sort_areas.h"
#include "app/fileops/upload.h"
#include "window/device/key_words.h"
#include "window/window.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr uint16_t enter = key::enter, down = key::down, space = key::space, esc = key::esc;

void keys(std::initializer_list<uint16_t> k) { headless_push_keys(std::vector<uint16_t>(k)); }
}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    const std::string op = argv[1];
    if (!load_config(bbs_config)) return 3;
    std::vector<directory_record> areas;
    const int count = load_area_table(bbs_config, areas);
    if (count < 0) return 3;
    areas.resize(max_areas);
    const int16_t n = static_cast<int16_t>(count);

    dev_open_headless();
    headless_set_exhausted_key(esc);
    v_state.cursor_enabled = 0;
    wn_default_scroll = 2;
    if (wn_init() != 0) return 4;

    if (op == "upload") {
        // ALPHA, every file; three new files, each uploaded with a description.
        keys({enter, enter});
        for (const char *d : {"First new file\r", "Second new file\r", "Third new file\r"}) {
            keys({enter});
            headless_push_text(d);
        }
        upload_to_area(areas.data(), n);
    } else if (op == "move") {
        // ALPHA's records 1 and 3, the first to BRAVO, the second to DELTA
        // (which shares ALPHA's download directory).
        keys({enter, space, down, down, space, enter, down, enter, down, down, enter});
        move_tagged_files(areas.data(), n);
    } else if (op == "delete") {
        // ALPHA's records 1 and 2: the first with its file, the second only
        // from the records.
        keys({enter, space, down, space, enter, enter, down, enter});
        delete_tagged_files(areas.data(), n);
    } else if (op == "sort") {
        keys({enter, enter});  // by name; ALPHA
        sort_one_area(areas.data(), n);
    } else if (op == "add-area") {
        keys({enter, down, enter});  // a new area before BRAVO
        manage_file_areas(areas.data(), n);
    } else if (op == "delete-area") {
        keys({down, enter, down, enter});  // BRAVO goes
        manage_file_areas(areas.data(), n);
    } else {
        return 2;
    }
    return headless_keys_left() == 0 ? 0 : 1;
}
