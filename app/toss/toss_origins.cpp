/*
 * Keeps the Origin of tossed files in a text file and reads it back as a map. load_origins builds
 * its keys with origin_key, as lookups must too, and save_origins writes the whole map beside the
 * old file before renaming it.
 */
#include "app/toss/toss_origins.h"

#include "app/bbsdata/whole_file.h"
#include "platform/file.h"
#include "platform/host_files.h"
#include "platform/path.h"

#include <vector>

// The area name is upper-cased here; the second part is used as it comes, so callers must pass the
// padded form.
std::string origin_key(std::string_view area_filename, std::string_view padded) {
    return pf_upper(area_filename) + '\t' + std::string(padded);
}

std::string origins_path(const std::string &journal_root) {
    return journal_root.empty() ? std::string() : pf_join_path(journal_root, "toss-origins");
}

toss_origins load_origins(const std::string &path) {
    toss_origins o;
    if (path.empty()) return o;
    pf_file f = pf_open_host(path, pf_mode::read_only);
    std::vector<unsigned char> bytes;
    if (!f || read_whole_file(f, bytes, 16 << 20) != whole_file_read::whole) return o;
    std::string_view rest(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t a = line.find('\t');
        // Without a first tab b is npos too, so one test covers both.
        const std::size_t b = a == std::string_view::npos ? a : line.find('\t', a + 1);
        if (b == std::string_view::npos) continue;
        // Further tabs stay in the origin; a later line with the same key wins.
        o[origin_key(line.substr(0, a), line.substr(a + 1, b - a - 1))] = std::string(line.substr(b + 1));
    }
    return o;
}

bool save_origins(const std::string &path, const toss_origins &origins) {
    if (path.empty() || pf_host_directory_error(pf_parent_dir(path)) != 0) return false;
    std::string text;
    for (const auto &[key, origin] : origins) text += key + '\t' + origin + '\n';
    const std::string fresh = path + ".new";
    pf_host_unlink(fresh);
    if (!pf_host_write_new(fresh, text.data(), text.size(), pf_host_owner{0600, 0, 0, false})) return false;
    return pf_host_rename(fresh, path);
}
