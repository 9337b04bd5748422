#include "app/menu_reports/report_by_dates.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/dir_read_at.h"
#include "app/dialogs/notice.h"
#include "app/dialogs/progress_echo.h"
#include "app/bbsdata/sort_records.h"
#include "app/reports/master_list.h"
#include "app/menu_reports/report_prompts.h"
#include "platform/file.h"
#include "platform/safe_replace.h"
#include "platform/bbs_lock.h"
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

// Copies the .dir file into the work copy, as far as a .dir image is read
// (dir_image_limit: the sort and the listing reach no record behind it, so
// no more is copied: a damaged file of any length gives a copy of that
// bound), and keeps what passes as the image of the copy. False when the
// copy could not be made whole.
bool copy_area_file(const std::string &dir_path, pf_unique_file &copy, unsigned char *buffer, dir_image &image) {
    // Read under the area's shared lock: no other Ambrel process changes the
    // file meanwhile (a lock not had in time does not stop the report).
    pf_bbs_lock lock;
    lock.acquire({dir_path}, pf_lock_kind::shared);
    pf_file in = pf_open(dir_path, pf_mode::read_only);
    if (!in) return false;
    image.bytes.clear();
    const std::int64_t length = pf_length(in);
    if (length > 0) image.bytes.reserve(std::min<std::size_t>(std::size_t(length), dir_image_limit));
    while (image.bytes.size() < dir_image_limit) {
        long got = pf_read(in, buffer, std::min(copy_chunk, dir_image_limit - image.bytes.size()));
        if (got < 0) return false;
        if (got == 0) break;
        if (!pf_write(copy.file, buffer, static_cast<std::size_t>(got))) return false;
        image.bytes.insert(image.bytes.end(), buffer, buffer + got);
    }
    return true;
}

// Puts the records of the copy's image newest first. The listing reads them
// from the image; the copy itself is deleted unread, so its sorted bytes are
// not written to it.
void sort_copy(dir_image &image) {
    if (!image.has_record(0)) return;
    const dir_header header = image.header();
    if (header.file_count() <= 1) return;
    int last = static_cast<std::int16_t>(header.record_count());
    last = std::min(last, static_cast<int>(std::min<std::uint32_t>(image.whole_records(), 32767)));
    if (last < 2) return;
    sort_records(image.bytes, 1, static_cast<std::int16_t>(last), sort_by_upload_time);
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
    std::string row;
    for (std::uint32_t k = 1; k <= image.count() && image.has_record(k); ++k) {
        const file_record record = image.record(k);
        if (!present) present.emplace(area);
        row.clear();
        append_report_file_row(row, record, size_text(*present, record));
        out.write(row);
        echo(row);
    }
}

}  // namespace

void append_report_file_row(std::string &row, const file_record &record, std::string_view size_text) {
    // The download count as "%3x" writes it: lower-case hexadecimal, at
    // least three wide, blanks in front.
    char count[8];
    int n = 0;
    for (unsigned v = record.times_downloaded(); n == 0 || v != 0; v >>= 4) count[n++] = "0123456789abcdef"[v & 15];
    while (n < 3) count[n++] = ' ';
    row += "Name:";
    row += record.filename();
    row += "  Uploaded:";
    row += record.date();
    row += "  Times D/Led:";
    while (n > 0) row += count[--n];
    row += "  Size:";
    row += size_text;
    row += '\n';
}

std::string report_file_row(const file_record &record, std::string_view size_text) {
    std::string row;
    append_report_file_row(row, record, size_text);
    return row;
}

void report_by_dates(const config_record &config, directory_record *areas, int16_t area_count) {
    int level = 0;
    std::string path;
    if (!ask_level_and_path(level, path)) return;

    const int16_t progress = wn_createw({.vs_rows = 11, .vs_cols = 80, .x = 1, .y = 13, .height = 11,
                                         .width = 79,
                                         .tile_title = " Generating File / Any Key To Interrupt "});
    wn_openw(progress);
    progress_echo echo(progress);

    std::string bbs_file;
    pf_file file = open_report_file(path, config, areas, area_count, &bbs_file);
    if (!file) {
        wn_delw(progress);
        show_notice(bbs_file.empty() ? not_created_line("Report File", path)
                                     : bbs_file_line("Report File", path, bbs_file));
        return;
    }
    pf_text_writer out(std::move(file));
    const std::string head = list_head_row(config.bbs_name());
    out.write(head);
    echo(head);

    const std::string temp_dir(config.temp_dir());
    // The image of each area's work copy, kept from area to area: the memory
    // is taken once, not once per area.
    dir_image image;
    for (int16_t i = 0; i < area_count; ++i) {
        const directory_record &area = areas[i];
        const std::string dir_path = area_dir_path(config, area);
        if (!area_visible(area, level) || !file_exists(dir_path)) continue;

        std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[copy_buffer_size]);
        if (!buffer) break;
        bool copied = false;
        {
            work_copy copy;
            copy.made = pf_create_unique_file(temp_dir, std::string(area.filename()) + ".");
            copied = copy.made && copy_area_file(dir_path, *copy.made, buffer.get(), image);
            buffer.reset();
            if (copied) sort_copy(image);
        }
        // Without a work copy the area is left out.
        if (copied) list_area(area, image, out, echo);
        if (interrupt_key_pressed()) break;
    }

    echo.flush();
    wn_delw(progress);
    if (!out.finish()) show_notice(not_written_line("Report File", path));
}
