/*
 * Keeps lists and reports from being written over the BBS's own files. Both open functions go
 * through open_checked, which hands the opener a callback; the callback compares the opened file's
 * identity with the BBS's files through bbs_file_of_output and answers true to refuse it.
 * bbs_file_at_host puts the same question for a path without opening it for output here.
 */
#include "app/bbsdata/bbs_file_set.h"

#include "app/bbsdata/bbs_files.h"
#include "platform/dir_search.h"

#include <cerrno>

namespace {
// A path that yields no identity matches nothing, so a missing .dir or .EXT file is simply passed
// over.
bool is(const pf_file_id &id, const std::string &bbs_path) {
    const std::optional<pf_file_id> other = pf_file_id_of(bbs_path);
    return other && *other == id;
}


// CONFIG.DAT, dirs.dat and the areas' .dir and .EXT files.
std::optional<std::string> named_file_with_id(const pf_file_id &id, const config_record &config,
                                              const std::vector<directory_record> &table) {
    std::vector<std::string> named = {"CONFIG.DAT", dirs_dat_path(config)};
    for (const directory_record &area : table) {
        named.push_back(area_dir_path(config, area));
        named.push_back(area_ext_path(config, area));
    }
    for (const std::string &path : named)
        if (is(id, path)) return path;
    return std::nullopt;
}

std::optional<std::string> download_file_with_id(const pf_file_id &id, const directory_record &area) {
    const std::string dir(area.path());
    for (const pf_dir_entry &e : pf_find_files(dir + "*.*"))
        if (is(id, dir + e.name)) return dir + e.name;
    return std::nullopt;
}

// The callback stores its finding in out before it answers, so a refusal comes back as a bbs_file
// with error 0, and any other failure as an error that is never 0: EIO stands in when errno was
// left at 0.
template <class opener>
list_file open_checked(opener open_output, const config_record &config, const std::vector<directory_record> &table) {
    list_file out;
    out.file = open_output([&](const pf_output_file &opened) {
        out.bbs_file = bbs_file_of_output(opened, config, table);
        return out.bbs_file.has_value();
    });
    if (!out.file && !out.bbs_file) out.error = errno ? errno : EIO;
    return out;
}

}  // namespace

std::optional<std::string> bbs_file_of_output(const pf_output_file &file, const config_record &config,
                                              const std::vector<directory_record> &table) {
    if (!file.regular) return std::nullopt;
    // The few named files come first, since they need no directory listing.
    if (std::optional<std::string> found = named_file_with_id(file.id, config, table)) return found;
    // With two or more links every area is searched, because the other name may stand in any of
    // them.
    for (const directory_record &area : table) {
        // A file of one name stands only in its own directory.
        if (file.links <= 1 && pf_file_id_of(area.path()) != file.directory) continue;
        if (std::optional<std::string> found = download_file_with_id(file.id, area)) return found;
    }
    return std::nullopt;
}

list_file open_list_file(std::string_view bbs_path, const config_record &config,
                         const std::vector<directory_record> &table) {
    // Cleared so that open_checked does not report an errno left by an earlier call.
    errno = 0;
    return open_checked([&](const auto &refused) { return pf_open_output(bbs_path, refused); }, config, table);
}

list_file open_list_file_host(const std::string &host_path, const config_record &config,
                              const std::vector<directory_record> &table) {
    errno = 0;
    return open_checked([&](const auto &refused) { return pf_open_output_host(host_path, refused); }, config, table);
}

std::optional<std::string> bbs_file_at_host(const std::string &host_path, const config_record &config,
                                            const std::vector<directory_record> &table) {
    const std::optional<pf_output_file> existing = pf_existing_output_host(host_path);
    return existing ? bbs_file_of_output(*existing, config, table) : std::nullopt;
}
