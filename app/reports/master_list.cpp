/*
 * Builds the text of the master file list and streams it through a pf_text_writer. One pass over
 * the area table picks the areas the level may see, reads the .dir file of each under a lock of
 * its own and turns its records into rows. The rows of an area also go to the on_row callback,
 * while the head and total rows go to the writer alone. The total adds up the counts the readers
 * report, not the rows written.
 */
#include "app/reports/master_list.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/dir_stream.h"
#include "platform/bbs_lock.h"

#include <optional>

std::string list_head_row(std::string_view bbs_name) {
    std::string row = "BBS Name: ";
    row += bbs_name;
    row += "\n\n";
    return row;
}

std::string list_area_row(std::string_view area_name, std::uint16_t count) {
    std::string row = "\n";
    row += area_name;
    row += ": ";
    row += std::to_string(count);
    row += " Files\n";
    return row;
}

void append_list_file_row(std::string &out, std::string_view filename, std::string_view size_text,
                          std::string_view description) {
    out += filename;
    out += ' ';
    // "123" gets two blanks in front. The test also keeps the unsigned subtraction from wrapping:
    // a size text of seven characters skips it and is written whole.
    if (size_text.size() < 5) out.append(5 - size_text.size(), ' ');
    out += size_text;
    out += ' ';
    out += description;
    out += '\n';
}

std::string list_total_row(std::uint32_t total) {
    return "\nTotal Number of Downloadable Files : " + std::to_string(total) + "\n";
}

bool area_visible(const directory_record &area, int level) { return area.dsl() <= level; }

std::uint32_t write_master_list(pf_text_writer &out, const config_record &config,
                                const std::vector<directory_record> &table, int level,
                                const master_list_options &options) {
    out.write(list_head_row(config.bbs_name()));
    std::uint32_t total = 0;
    std::string row;
    auto emit = [&](std::string_view text) {
        out.write(text);
        if (options.on_row) options.on_row(text);
    };

    for (std::size_t i = 0; i < table.size(); ++i) {
        const directory_record &area = table[i];
        if (area_visible(area, level)) {
            // Each area is read under its shared lock, one after the other,
            // so that no other Ambrel process changes it half-way (a lock
            // not had in time does not stop the list).
            pf_bbs_lock lock;
            lock.acquire({area_dir_path(config, area)}, pf_lock_kind::shared);
            dir_reader reader(area_dir_path(config, area));
            if (reader.is_open() || options.list_unreadable_areas) {
                if (options.on_area) options.on_area(static_cast<int>(i));
                std::uint16_t count = reader.is_open() ? reader.count() : 0;
                emit(list_area_row(area.name(), count));
                total += count;
                emit(list_separator_row);
                // Built when the first record arrives, so an area without records needs no index,
                // and built anew for each area.
                std::optional<area_file_index> present;  // listed on the first record only
                file_record record;
                while (reader.next(record)) {
                    if (!present) present.emplace(area);
                    // One string serves all file rows; without the clear each row would carry the
                    // earlier ones along.
                    row.clear();
                    append_list_file_row(row, record.filename(), size_text(*present, record), record.description());
                    emit(row);
                }
            }
        }
        // Asked for hidden and left-out areas too. The break leaves just the loop, so the total
        // row is still written, with the sum so far.
        if (options.stop_requested && options.stop_requested()) break;
    }
    out.write(list_total_row(total));
    return total;
}
