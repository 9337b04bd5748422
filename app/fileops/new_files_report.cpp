/*
 * Streams each area's .dir file record by record into the report, in table order, so no file is
 * held whole. The caller owns the output stream and supplies the limit in calendar seconds.
 */
#include "app/fileops/new_files.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/dir_stream.h"

namespace {
constexpr char rule[] = " ==========================================\n";
}

void write_new_files_report(std::FILE *out, const config_record &config, const directory_record *areas,
                            int16_t area_count, std::uint32_t limit) {
    for (int16_t i = 0; i < area_count; ++i) {
        const directory_record &area = areas[i];
        dir_reader reader(area_dir_path(config, area));
        // Skipped before the heading is printed; an area that opens keeps its heading even when no
        // record is new enough.
        if (!reader.is_open()) continue;
        std::fputs(rule, out);
        std::fprintf(out, " %s\n", std::string(area.name()).c_str());
        std::fputs(rule, out);
        const area_file_index present(area);
        file_record record;
        while (reader.next(record)) {
            // The limit itself is excluded: with a limit of 1000, a record stamped 1000 is passed
            // over and 1001 is listed.
            if (record.upload_time() <= limit) continue;
            std::fprintf(out, " %s %5s %s\n", std::string(record.filename()).c_str(),
                         size_text(present, record).c_str(), std::string(record.description()).c_str());
        }
    }
}
