// File names and uploader names of any bytes: the padded form is always 12
// characters with "." at the ninth and no lower-case letter, padding a padded
// name changes nothing, padded_name and same_file_name agree with it, and
// proper_name changes nothing but the case of A-Z; a name taken as plain
// (plain_dos_name) can never reach outside its directory.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_input.h"

#include <cstring>
#include <optional>

#include "app/bbsdata/names.h"
#include "platform/path.h"

namespace {

bool lower_letter(char c) { return c >= 'a' && c <= 'z'; }

void check_padded(const std::string &p) {
    FUZZ_CHECK(p.size() == 12);
    FUZZ_CHECK(p[8] == '.');
    for (char c : p) FUZZ_CHECK(!lower_letter(c));
}

// The name as a C string in a 13-byte slot, as the BBS records hold it.
void to_slot(char slot[padded_name_size], std::string_view name) {
    std::memset(slot, 0x5A, padded_name_size);
    const std::size_t n = std::min<std::size_t>(name.size(), padded_name_size - 1);
    std::memcpy(slot, name.data(), n);
    slot[n] = 0;
}

}  // namespace

AMBREL_FUZZ_TARGET(names) {
    fuzz_input in(data, size);
    const std::string a = in.until(0), b = in.until(0);
    const std::uint16_t user = in.u16(), system = in.u16();
    const std::string uploader = in.rest();

    // A plain name has no directory part, no drive and no "..": the path
    // resolver keeps it one component of the directory it is put in.
    for (const std::string &n : {a, b}) {
        if (!plain_dos_name(n)) continue;
        FUZZ_CHECK(!n.empty() && n.size() <= padded_name_size);
        FUZZ_CHECK(n.find_first_of(std::string_view("\\/:\0", 4)) == std::string::npos);
        FUZZ_CHECK(n.find("..") == std::string::npos);
        FUZZ_CHECK(n.find_first_not_of(" .") != std::string::npos);
        FUZZ_CHECK(plain_dos_name(pf_upper(n)));
        const std::optional<std::string> host = pf_resolve_path("AREA\\" + n);
        if (host) FUZZ_CHECK(host->rfind("AREA/", 0) == 0 && host->find('/', 5) == std::string::npos);
    }
    for (const char *foreign : {"..\\..\\VICTIM", "..\\CONFIG.DAT", "A/B.ZIP", "C:X.ZIP", ".."})
        FUZZ_CHECK(!plain_dos_name(foreign) && !plain_dos_name(a + foreign) && !plain_dos_name(foreign + b));
    FUZZ_CHECK(!plain_dos_name(".") && !plain_dos_name(""));

    const std::string pa = padded_form(a), pb = padded_form(b);
    check_padded(pa);
    check_padded(pb);
    FUZZ_CHECK(padded_form(pf_upper(a)) == pa);
    FUZZ_CHECK(same_padded_form(a, b) == (pa == pb));
    // Padding a padded name keeps it, so stored names compare equal to
    // themselves; only a mask ("*" after a blank gives "?" after it) differs.
    if (a.find('*') == std::string::npos) {
        FUZZ_CHECK(padded_form(pa) == pa);
        FUZZ_CHECK(same_padded_form(a, pa));
    }

    // The C-string forms on 13-byte slots (the name cut to 12 bytes, as in a record).
    char sa[padded_name_size], sb[padded_name_size];
    to_slot(sa, a);
    to_slot(sb, b);
    const std::string cut_a(sa), cut_b(sb);
    const int same = same_file_name(sa, sb);
    FUZZ_CHECK(same == (padded_form(cut_a) == padded_form(cut_b) ? 1 : 0));
    FUZZ_CHECK(std::string(sa, 12) == padded_form(cut_a) && sa[12] == 0);
    FUZZ_CHECK(std::string(sb, 12) == padded_form(cut_b) && sb[12] == 0);
    to_slot(sa, a);
    padded_name(sa);
    FUZZ_CHECK(std::string(sa) == padded_form(cut_a));

    const std::string proper = proper_name(uploader);
    FUZZ_CHECK(proper.size() == uploader.size());
    for (std::size_t i = 0; i < proper.size(); ++i) {
        const char was = uploader[i], now = proper[i];
        if (was >= 'A' && was <= 'Z') FUZZ_CHECK(now == was || now == was - 'A' + 'a');
        else FUZZ_CHECK(now == was);
    }
    FUZZ_CHECK(proper_name(proper) == proper);

    const std::string text = uploader_text(uploader, user, system);
    std::string want = proper + " #" + std::to_string(user);
    if (system != 0) want += " @" + std::to_string(system);
    FUZZ_CHECK(text == want);
}
