/*
 * Tests the records of every readable area against one search text or mask and prints the matches
 * as they are read. The mode decides which of the two matching functions is asked, and the mask is
 * padded once, before the loop, for all areas.
 */
#include "app/fileops/search.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/dir_stream.h"
#include "app/bbsdata/names.h"
#include "platform/path.h"

#include <string>

bool description_matches(std::string_view description, std::string_view text) {
    // Both sides are upper-cased, so "Disk" is found in "BOOT DISK"; an empty text is found in
    // every description.
    return pf_upper(description).find(pf_upper(text)) != std::string::npos;
}

bool name_matches_mask(std::string_view stored_name, std::string_view padded_mask) {
    for (std::size_t i = 0; i < 12; ++i) {
        const char n = i < stored_name.size() ? stored_name[i] : '\0';
        const char m = i < padded_mask.size() ? padded_mask[i] : '\0';
        // A "?" on either side matches anything, even the NUL past a short name's end: "AB"
        // against "A?" passes at the second place, then NUL equals NUL up to the twelfth.
        if (n != m && n != '?' && m != '?') return false;
    }
    return true;
}

void write_search_report(std::FILE *out, const config_record &config, const directory_record *areas,
                         int16_t area_count, int16_t mode, std::string_view what) {
    const std::string mask = padded_form(what);
    for (int16_t i = 0; i < area_count; ++i) {
        const directory_record &area = areas[i];
        dir_reader reader(area_dir_path(config, area));
        if (!reader.is_open()) continue;
        // Written before any record is tested, so an area without matches still shows its heading.
        std::fprintf(out, "\n%s\n", std::string(area.name()).c_str());
        std::fputs("====================================\n", out);
        file_record record;
        while (reader.next(record)) {
            const std::string name(record.filename());
            if (mode == search_descriptions_mode) {
                if (description_matches(record.description(), what))
                    std::fprintf(out, "%-13s %s\n", name.c_str(), pf_upper(record.description()).c_str());
            } else if (name_matches_mask(name, mask)) {
                std::fprintf(out, "%-13s %s\n", name.c_str(), std::string(record.description()).c_str());
            }
        }
    }
}
