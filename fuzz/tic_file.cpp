// TIC files of any bytes: the reader never fails, a TIC it takes has an
// Area and a File, no value it gives holds a line end or ends in a blank
// (Ldesc lines keep theirs, but no line end), a name the containment check
// passes never leaves its directory, the stored names chosen for it are
// DOS 8.3 names, and its description fits the record with an extended
// description of at most ten lines of 59 characters.
#include "fuzz/fuzz_target.h"

#include "app/bbsdata/names.h"
#include "app/toss/tic_checks.h"
#include "app/toss/tic_file.h"
#include "platform/dir_search.h"

#include <string_view>

namespace {

void check_value(const std::string &v) {
    FUZZ_CHECK(v.find('\n') == std::string::npos);
    if (!v.empty()) FUZZ_CHECK(v.back() != ' ' && v.back() != '\t' && v.back() != '\r');
}

}  // namespace

AMBREL_FUZZ_TARGET(tic_file) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const tic_reading r = read_tic(bytes);
    const tic_file &t = r.tic;
    for (const std::string *v : {&t.area, &t.file, &t.lfile, &t.desc, &t.replaces, &t.from, &t.to, &t.pw})
        check_value(*v);
    for (const std::string &l : t.ldesc) FUZZ_CHECK(l.find('\n') == std::string::npos);
    if (!r.ok()) return;
    FUZZ_CHECK(!t.area.empty() && !t.file.empty());
    if (!contained_tic_name(t.file)) return;
    FUZZ_CHECK(t.file.find_first_of("/\\:") == std::string::npos && t.file.find("..") == std::string::npos);
    if (!t.lfile.empty() && !contained_tic_name(t.lfile)) return;
    const std::optional<stored_names> n = choose_names(t, [](const std::string &) { return false; });
    FUZZ_CHECK(n.has_value());
    FUZZ_CHECK(pf_is_short_name(n->name) && plain_dos_name(n->name));
    toss_echo echo;
    const desc_fields d = tic_description(t, echo, std::nullopt, n->long_name);
    FUZZ_CHECK(!d.description.empty() && d.description.size() <= desc_field_chars);
    std::size_t lines = 0, at = 0;
    for (std::size_t end; (end = d.extended.find("\r\n", at)) != std::string::npos; at = end + 2) {
        FUZZ_CHECK(end - at <= ext_line_chars);
        ++lines;
    }
    FUZZ_CHECK(at == d.extended.size() && lines <= ext_max_lines);
}
