// FILES.BBS and DESCRIPT.ION lists of any bytes: every entry has a name and
// no line end inside its texts, descriptions carry no blank at either end,
// entries and rejected lines come in line order and never share a line, and
// what the plain readers give back, written by the writers and read again,
// is the same (extended lines, for FILES.BBS, included). Read with the
// columns recognised, or from a --desc-column taken from the input's first
// byte, each entry is the plain reading's entry of its line with the end of
// its description, and each plain entry is kept or passed over.
#include "fuzz/fuzz_target.h"

#include "app/cli/list_files.h"

#include <string_view>

namespace {

std::size_t line_count(std::string_view bytes) {
    std::size_t n = 0;
    for (char c : bytes) n += c == '\n';
    return n + (!bytes.empty() && bytes.back() != '\n');
}

void check_sound(const list_contents &got, std::string_view bytes, bool extended_allowed) {
    const std::size_t lines = line_count(bytes);
    std::size_t last = 0;
    for (const list_entry &e : got.entries) {
        FUZZ_CHECK(!e.name.empty());
        FUZZ_CHECK(e.name.find('\n') == std::string::npos);
        FUZZ_CHECK(e.description.find('\n') == std::string::npos);
        if (!e.description.empty()) {
            FUZZ_CHECK(e.description.front() != ' ' && e.description.front() != '\t');
            FUZZ_CHECK(e.description.back() != ' ' && e.description.back() != '\t' && e.description.back() != '\r');
        }
        FUZZ_CHECK(extended_allowed || e.extended.empty());
        for (const std::string &l : e.extended) FUZZ_CHECK(l.find('\n') == std::string::npos);
        FUZZ_CHECK(e.line > last && e.line <= lines);
        last = e.line + e.extended.size();
    }
    for (std::size_t i = 0; i < got.rejected.size(); ++i) {
        FUZZ_CHECK(got.rejected[i] >= 1 && got.rejected[i] <= lines);
        if (i > 0) FUZZ_CHECK(got.rejected[i] > got.rejected[i - 1]);
        for (const list_entry &e : got.entries) FUZZ_CHECK(got.rejected[i] != e.line);
    }
}

// `got`, read with columns, against the plain reading of the same bytes.
void check_columns(const list_contents &got, const list_contents &plain) {
    FUZZ_CHECK(got.rejected == plain.rejected);
    FUZZ_CHECK(got.entries.size() + got.passed_over.size() == plain.entries.size());
    std::size_t g = 0, p = 0;
    for (const list_entry &e : plain.entries) {
        if (g < got.entries.size() && got.entries[g].line == e.line) {
            const list_entry &c = got.entries[g++];
            FUZZ_CHECK(c.name == e.name && c.extended == e.extended);
            FUZZ_CHECK(c.description.size() <= e.description.size() &&
                       e.description.compare(e.description.size() - c.description.size(), std::string::npos,
                                             c.description) == 0);
            if (c.date) FUZZ_CHECK(c.date->month >= 1 && c.date->month <= 12 && c.date->day >= 1 && c.date->day <= 31);
        } else {
            FUZZ_CHECK(p < got.passed_over.size() && got.passed_over[p++] == e.line);
        }
    }
    FUZZ_CHECK(g == got.entries.size() && p == got.passed_over.size());
}

}  // namespace

AMBREL_FUZZ_TARGET(list_files) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);

    const list_read_options plain{true, 0};
    const list_read_options column{false, size ? std::size_t{data[0]} % 100 : 0};
    const list_contents fb = read_files_bbs(bytes, plain);
    check_sound(fb, bytes, true);
    for (const list_read_options &o : {list_read_options{}, column}) {
        const list_contents c = read_files_bbs(bytes, o);
        check_sound(c, bytes, true);
        check_columns(c, fb);
    }
    std::string written;
    for (const list_entry &e : fb.entries)
        if (auto w = files_bbs_entry(e.name, e.description, e.extended)) written += *w;
        else FUZZ_CHECK(e.name.find('"') != std::string::npos);  // only a quote can make a read name unwritable
    const list_contents fb2 = read_files_bbs(written, plain);
    FUZZ_CHECK(fb2.rejected.empty());
    std::size_t k = 0;
    for (const list_entry &e : fb.entries) {
        if (!files_bbs_entry(e.name, e.description, e.extended)) continue;
        FUZZ_CHECK(k < fb2.entries.size() && fb2.entries[k] == e);
        ++k;
    }
    FUZZ_CHECK(k == fb2.entries.size());

    const list_contents di = read_descript_ion(bytes, plain);
    check_sound(di, bytes, false);
    for (const list_read_options &o : {list_read_options{}, column}) {
        const list_contents c = read_descript_ion(bytes, o);
        check_sound(c, bytes, false);
        check_columns(c, di);
    }
    written.clear();
    std::size_t writable = 0;
    for (const list_entry &e : di.entries)
        if (auto w = descript_ion_entry(e.name, e.description)) written += *w, ++writable;
    const list_contents di2 = read_descript_ion(written, plain);
    FUZZ_CHECK(di2.rejected.empty() && di2.entries.size() == writable);
    k = 0;
    for (const list_entry &e : di.entries) {
        if (!descript_ion_entry(e.name, e.description)) continue;
        FUZZ_CHECK(di2.entries[k] == e);
        ++k;
    }
}
