// dirs.dat of any bytes: load_area_table keeps its whole records in order, at
// most 64, and the area list the operations show names every area on its own
// row.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/sandbox.h"
#include "fuzz/support/screen.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/bbsdata/bbs_files.h"
#include "app/dialogs/area_names.h"

AMBREL_FUZZ_TARGET(dirs_dat) {
    fuzz_write_file(fuzz_sandbox() + "dirs.dat", std::string(reinterpret_cast<const char *>(data), size));
    config_record config;
    config.set_datadir(fuzz_sandbox());

    std::vector<directory_record> table(3);
    const int count = load_area_table(config, table);
    const std::size_t expected = std::min<std::size_t>(max_areas, size / directory_record::image_size);
    FUZZ_CHECK(count == int(expected));
    FUZZ_CHECK(table.size() == expected);
    for (std::size_t i = 0; i < table.size(); ++i) {
        FUZZ_CHECK(std::memcmp(table[i].bytes.data(), data + i * directory_record::image_size,
                               directory_record::image_size) == 0);
        const directory_record &a = table[i];
        FUZZ_CHECK(area_dir_path(config, a) == fuzz_sandbox() + std::string(a.filename()) + ".dir");
        // No .dir or .EXT file there: the name a first .EXT file gets.
        FUZZ_CHECK(area_ext_path(config, a) == fuzz_sandbox() + std::string(a.filename()) + ".ext");
    }

    // The area list window as the operations make it.
    fuzz_open_screen();
    const int16_t w = wn_createw(int16_t(count), 80, 1, 13, 1, 1, 11, 80, 0, wn_border_frame, nullptr, " Areas ");
    FUZZ_CHECK(w >= 0);
    wn_openw(w);
    print_area_names(table.data(), int16_t(count), w);
    // A control character in any name moves the text cursor (a line end
    // can even scroll the list), so the rows are checked when all are plain.
    const bool all_plain = std::all_of(table.begin(), table.end(), [](const directory_record &a) {
        return fuzz_plain_text(a.name());
    });
    for (int i = 0; all_plain && i < count; ++i) {
        std::string want(1, ' ');
        want += table[std::size_t(i)].name();
        want.resize(80, ' ');
        FUZZ_CHECK(fuzz_vs_row(w, i + 1) == want);
    }
    wn_delw(w);
    FUZZ_CHECK(fuzz_windows_in_table() == 0);
}
