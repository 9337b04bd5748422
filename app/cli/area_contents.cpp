/*
 * Reads an area's .dir and .EXT files into results that carry their own error code, so that a
 * missing file can be told from one that cannot be read. Both ways of reading records share
 * read_records, which either stores them or passes them on one at a time. For descriptions,
 * ext_texts maps the padded names in an .EXT image to their texts, and ext_text_lines cuts a text
 * into lines.
 */
#include "app/cli/area_contents.h"

#include "app/bbsdata/dir_stream.h"
#include "app/bbsdata/ext_stream.h"
#include "app/bbsdata/ext_walk.h"
#include "app/bbsdata/names.h"
#include "app/bbsdata/whole_file.h"
#include "platform/file.h"

#include <cerrno>

namespace {

// The reading of both: the records kept (each null) or handed to each.
area_records read_records(std::string_view dir_path, const std::function<void(const file_record &)> *each) {
    area_records out;
    // Cleared first so that a value left by an earlier call is not taken for the reason of this
    // failure; ENOENT stands in when the failure sets none.
    errno = 0;
    dir_reader reader(dir_path);
    if (!reader.is_open()) {
        out.error = errno ? errno : ENOENT;
        // Not there at all: a new area, which the BBS gives a .dir file only
        // at its first upload. It is an empty one.
        if (!pf_file_id_of(dir_path)) {
            out.error = 0;
            out.opened = true;
            out.absent = true;
        }
        return out;
    }
    out.opened = true;
    out.header_count = reader.header().file_count();
    out.has_marker = reader.header().has_marker();
    out.length = reader.length();
    file_record record;
    if (each) {
        while (reader.next(record)) (*each)(record);
        return out;
    }
    out.records.reserve(reader.count());
    while (reader.next(record)) out.records.push_back(record);
    return out;
}

}  // namespace

area_records read_area_records(std::string_view dir_path) { return read_records(dir_path, nullptr); }

area_records each_area_record(std::string_view dir_path, const std::function<void(const file_record &)> &each) {
    return read_records(dir_path, &each);
}

ext_contents read_ext_contents(std::string_view ext_path) {
    ext_contents out;
    errno = 0;
    pf_file f = pf_open(ext_path, pf_mode::read_only);
    if (!f) {
        const int err = errno ? errno : ENOENT;
        // A missing .EXT file is no error: exists is not set, and the image stays unread.
        if (err != ENOENT) {
            out.exists = true;
            out.error = err;
        }
        return out;
    }
    out.exists = true;
    switch (read_whole_file(f, out.image, ext_image_limit)) {
    case whole_file_read::whole: break;
    case whole_file_read::too_large: out.error = EFBIG; break;  // damaged: never held whole
    case whole_file_read::failed: out.error = errno ? errno : EIO; break;
    }
    return out;
}

std::unordered_map<std::string, std::string> ext_texts(const std::vector<unsigned char> &image) {
    std::unordered_map<std::string, std::string> texts;
    for (const ext_entry &e : ext_walk(image)) {
        if (e.damaged() || e.cut_short()) continue;
        // try_emplace keeps the first sound entry of a padded name, so later duplicates change
        // nothing.
        texts.try_emplace(padded_form(ext_entry_name(image, e)),
                          reinterpret_cast<const char *>(image.data() + e.offset + ext_header_size), e.length);
    }
    return texts;
}

std::vector<std::string> ext_text_lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        // "A\r\n\r\nB\n" gives "A", "" and "B": an empty line in the middle is kept, but a final
        // line end adds none, because the rest is then empty and the loop ends.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}
