#include "app/reports/report_by_dates.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/bbs_config.h"
#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/dir_read.h"
#include "app/dialogs/notice.h"
#include "app/bbsdata/sort_records.h"
#include "app/reports/master_list.h"
#include "app/reports/report_prompts.h"
#include "platform/file.h"
#include "platform/safe_replace.h"
#include "platform/text_writer.h"
#include "window/window.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t copy_buffer_size = 16400;
constexpr std::size_t copy_chunk = 16384;

// The work copy of one area's .dir file: created exclusively in temp_dir,
// removed when this goes out of scope, whatever happened.
struct work_copy {
    std::optional<pf_unique_file> made;
    ~work_copy() {
        if (!made) return;
        pf_close(made->file);
        pf_remove_host_file(made->host_path);
    }
};

// Copies the .dir file into the work copy and reads the copy back, as far as
// a .dir image is read (dir_image_limit: the sort and the listing reach no
// record behind it, so no more is copied: a damaged file of any length
// gives a copy of that bound). False when the copy could not be made whole.
bool copy_area_file(const std::string &dir_path, pf_unique_file &copy, unsigned char *buffer, dir_image &image) {
    pf_file in = pf_open(dir_path, pf_mode::read_only);
    if (!in) return false;
    for (std::size_t copied = 0; copied < dir_image_limit;) {
        long got = pf_read(in, buffer, std::min(copy_chunk, dir_image_limit - copied));
        if (got < 0) return false;
        if (got == 0) break;
        if (!pf_write(copy.file, buffer, static_cast<std::size_t>(got))) return false;
        copied += static_cast<std::size_t>(got);
    }
    return read_dir_image(copy.file, image.bytes) != dir_image_read::failed;
}

// Puts the copy's records newest first, on the copy as well as in `image`.
void sort_copy(pf_unique_file &copy, dir_image &image) {
    if (!image.has_record(0)) return;
    const dir_header header = image.header();
    if (header.file_count() <= 1) return;
    int last = static_cast<std::int16_t>(header.record_count());
    last = std::min(last, static_cast<int>(std::min<std::uint32_t>(image.whole_records(), 32767)));
    if (last < 2) return;
    const std::vector<unsigned char> before = image.bytes;
    sort_records(image.bytes, 1, static_cast<std::int16_t>(last), sort_by_upload_time);
    if (image.bytes != before && pf_seek(copy.file, 0)) pf_write(copy.file, image.bytes.data(), image.bytes.size());
}

// Rows 2 to 4 and a row 5 for each record of the sorted copy (as far as it
// holds whole records), to the report and, with the shorter rules, echoed.
template <class Echo>
void list_area(const directory_record &area, const dir_image &image, pf_text_writer &out,
               Echo &echo) {
    const std::string name = std::string(area.name()) + "\n";
    out.write(report_rule_row);
    out.write(name);
    out.write(report_rule_row);
    echo(report_rule_echo);
    echo(name);
    echo(report_rule_echo);

    std::optional<area_file_index> present;  // the area's directory, listed once
    for (std::uint32_t k = 1; k <= image.count() && image.has_record(k); ++k) {
        const file_record record = image.record(k);
        if (!present) present.emplace(area);
        const std::string row = report_file_row(record, size_text(*present, record));
        out.write(row);
        echo(row);
    }
}

}  // namespace

std::string report_file_row(const file_record &record, std::string_view size_text) {
    char count[16];
    std::snprintf(count, sizeof count, "%3x", static_cast<unsigned>(record.times_downloaded()));
    std::string row = "Name:";
    row += record.filename();
    row += "  Uploaded:";
    row += record.date();
    row += "  Times D/Led:";
    row += count;
    row += "  Size:";
    row += size_text;
    row += '\n';
    return row;
}

void report_by_dates(directory_record *areas, int16_t area_count) {
    int level = 0;
    std::string path;
    if (!ask_level_and_path(level, path)) return;

    const int16_t progress = wn_createw({.vs_rows = 11, .vs_cols = 80, .x = 1, .y = 13, .height = 11,
                                         .width = 79,
                                         .tile_title = " Generating File / Any Key To Interrupt "});
    wn_openw(progress);
    auto echo = [&](std::string_view text) { vs_printstr(progress, 0, 15, 0, std::string(text).c_str()); };

    std::string bbs_file;
    pf_file file = open_report_file(path, bbs_config, areas, area_count, &bbs_file);
    if (!file) {
        wn_delw(progress);
        show_notice(bbs_file.empty() ? not_created_line("Report File", path)
                                     : bbs_file_line("Report File", path, bbs_file));
        return;
    }
    pf_text_writer out(std::move(file));
    const std::string head = list_head_row(bbs_config.bbs_name());
    out.write(head);
    echo(head);

    const std::string temp_dir(bbs_config.temp_dir());
    for (int16_t i = 0; i < area_count; ++i) {
        const directory_record &area = areas[i];
        const std::string dir_path = area_dir_path(bbs_config, area);
        if (!area_visible(area, level) || !file_exists(dir_path)) continue;

        std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[copy_buffer_size]);
        if (!buffer) break;
        dir_image image;
        bool copied = false;
        {
            work_copy copy;
            copy.made = pf_create_unique_file(temp_dir, std::string(area.filename()) + ".");
            copied = copy.made && copy_area_file(dir_path, *copy.made, buffer.get(), image);
            buffer.reset();
            if (copied) sort_copy(*copy.made, image);
        }
        // Without a work copy the area is left out.
        if (copied) list_area(area, image, out, echo);
        if (interrupt_key_pressed()) break;
    }

    wn_delw(progress);
    if (!out.finish()) show_notice(not_written_line("Report File", path));
}
