// The file listing over an area's .dir file of any bytes, fed any keys: it
// returns a listed file, Esc or Del, hands back one open window, lists each
// file on its own row (name first) as far as the texts are plain, and tags
// only files it listed.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/drive_tree.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/screen.h"

#include <algorithm>
#include <vector>

#include "app/bbsdata/bbs_files.h"
#include "app/dialogs/file_listing.h"
#include "app/dialogs/pick_list.h"
#include "window/device/headless.h"

AMBREL_FUZZ_TARGET(file_listing) {
    fuzz_drive_c();
    fuzz_input in(data, size);
    const std::uint8_t flags = in.u8();
    const int16_t tagging = flags & 1;
    const int16_t start = int16_t(in.u16());
    const std::string dir = in.bytes(in.u16());
    const std::vector<uint16_t> keys = fuzz_keys(in);

    config_record config;
    config.set_datadir(fuzz_sandbox());
    directory_record areas[2];
    areas[1].set_name("Listed Area");
    areas[1].set_filename("LISTED");
    areas[1].set_path((flags & 2) ? "C:\\Files\\" : "C:\\Missing\\");
    fuzz_write_file(fuzz_sandbox() + "LISTED.dir", dir);

    fuzz_open_screen();
    clear_tags();
    headless_push_keys(keys);
    int16_t window = -1;
    const int16_t got = list_area_files(config, areas, 1, &window, tagging, start, 2);

    dir_header header;
    std::copy_n(dir.begin(), std::min(dir.size(), dir_record_size), header.bytes.begin());
    const int16_t counted = int16_t(header.record_count());
    const std::size_t whole = dir.size() >= dir_record_size ? dir.size() / dir_record_size - 1 : 0;
    const int16_t shown = dir.size() < dir_record_size || counted <= 0
                              ? 0
                              : int16_t(std::min<std::size_t>({std::size_t(counted), whole}));

    FUZZ_CHECK(got == pick_escape || (got == pick_deleted && shown > 0) || (got >= 0 && got < shown));
    FUZZ_CHECK(wn_window(window) != nullptr);
    FUZZ_CHECK(fuzz_windows_in_table() == 1);
    for (const int16_t item : tagged_items()) FUZZ_CHECK(item >= 1 && item <= shown);

    // Each record's name at the start of its row, when no text holds a
    // control character that moves the rows.
    std::vector<file_record> records(std::size_t(shown > 0 ? shown : 0));
    for (std::size_t i = 0; i < records.size(); ++i)
        std::copy_n(dir.begin() + long(dir_record_size * (i + 1)), dir_record_size, records[i].bytes.begin());
    const bool all_plain = std::all_of(records.begin(), records.end(), [](const file_record &r) {
        return fuzz_plain_text(r.filename()) && fuzz_plain_text(r.description());
    });
    // The window's virtual screen holds the rows in view, from some record
    // on: each row holds the name of the record after the one above it.
    const wn_tile_record *tile = wn_tile(window, 0);
    auto rows_from = [&](std::size_t first) {
        for (std::size_t i = first; i < records.size() && int(i - first) < tile->vs_rows; ++i) {
            std::string name(records[i].filename());
            name.resize(13, ' ');
            if (fuzz_vs_row(window, int(i - first) + 1).compare(tagging ? 2 : 1, 13, name) != 0) return false;
        }
        return true;
    };
    bool found = records.empty();
    for (std::size_t first = 0; all_plain && !found && first < records.size(); ++first) found = rows_from(first);
    FUZZ_CHECK(!all_plain || found);
    wn_delw(window);
    FUZZ_CHECK(fuzz_windows_in_table() == 0);
}
