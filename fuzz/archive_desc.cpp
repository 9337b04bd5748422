// Any bytes as an uploaded archive, read from memory and from a file, and
// as a description file of their own: reading never yields more than the
// limit, both entry points agree, and the fields keep the record's form
// (a description of at most 58 plain characters; an extended description of
// at most 10 lines of at most 59 plain characters, each ending CR LF).
#include "fuzz/fuzz_target.h"
#include "fuzz/support/sandbox.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/archive_desc/desc_clean.h"
#include "app/archive_desc/desc_map.h"
#include "app/archive_desc/desc_reader.h"

namespace {

bool plain(unsigned char c) { return c >= 0x20 && c != 0x7F; }

void check_fields(std::string_view raw) {
    const std::vector<std::string> lines = clean_desc_text(raw);
    for (const std::string &line : lines) {
        for (char c : line) FUZZ_CHECK(plain(static_cast<unsigned char>(c)));
        FUZZ_CHECK(line.empty() || line.back() != ' ');
    }
    const std::optional<desc_fields> f = map_desc_lines(lines);
    if (!f) return;
    const std::string &d = f->description;
    FUZZ_CHECK(!d.empty() && d.size() <= desc_field_chars);
    FUZZ_CHECK(d.front() != ' ' && d.back() != ' ' && d.find("  ") == std::string::npos);
    for (char c : d) FUZZ_CHECK(plain(static_cast<unsigned char>(c)));

    const std::string &e = f->extended;
    std::size_t at = 0, count = 0;
    while (at < e.size()) {
        const std::size_t end = e.find("\r\n", at);
        FUZZ_CHECK(end != std::string::npos);
        FUZZ_CHECK(end - at <= ext_line_chars);
        for (std::size_t i = at; i < end; ++i) FUZZ_CHECK(plain(static_cast<unsigned char>(e[i])));
        FUZZ_CHECK(count > 0 || end > at);  // no blank first line
        at = end + 2;
        ++count;
    }
    FUZZ_CHECK(count <= ext_max_lines);
    FUZZ_CHECK(e.empty() || e.size() < 4 || e.compare(e.size() - 4, 4, "\r\n\r\n") != 0);  // no blank last line
}

}  // namespace

AMBREL_FUZZ_TARGET(archive_desc) {
    const desc_read r = read_archive_desc(data, size);
    FUZZ_CHECK(r.text.size() <= desc_text_limit);
    FUZZ_CHECK(r.status == desc_status::found || r.text.empty());
    FUZZ_CHECK(!r.cut || r.text.size() == desc_text_limit);

    const std::string path = fuzz_sandbox() + "upload.zip";
    fuzz_write_file(path, std::string(reinterpret_cast<const char *>(data), size));
    const desc_read from_file = read_archive_desc(path);
    FUZZ_CHECK(from_file.status == r.status && from_file.text == r.text && from_file.cut == r.cut);

    if (r.status == desc_status::found) check_fields(r.text);
    check_fields(std::string_view(reinterpret_cast<const char *>(data), size));
}
