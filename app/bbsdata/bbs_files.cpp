#include "app/bbsdata/bbs_files.h"

#include "app/bbsdata/names.h"
#include "platform/file.h"
#include "platform/path.h"

#include <algorithm>

bool load_config(config_record &config) {
    config.bytes.fill(0);
    pf_file f = pf_open("CONFIG.DAT", pf_mode::read_write);
    if (!f) return false;
    // A short read leaves zeros behind the bytes it got. A failed one clears the whole image, and
    // the result is still true because the file did open.
    if (pf_read(f, config.bytes.data(), config.bytes.size()) < 0) config.bytes.fill(0);
    return true;
}

std::string dirs_dat_path(const config_record &config) { return std::string(config.datadir()) + "dirs.dat"; }

// -1 means the file did not open; an empty or unreadable one gives 0. A partial record at the end
// is ignored: 300 bytes hold 300 / 141 = 2 areas. The buffer limits the table to max_areas.
int load_area_table(const config_record &config, std::vector<directory_record> &table) {
    table.clear();
    pf_file f = pf_open(dirs_dat_path(config), pf_mode::read_only);
    if (!f) return -1;
    std::vector<unsigned char> buf(max_areas * directory_record::image_size);
    long got = pf_read(f, buf.data(), buf.size());
    if (got < 0) got = 0;
    int count = static_cast<int>(got / static_cast<long>(directory_record::image_size));
    table.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        std::copy_n(buf.begin() + i * static_cast<long>(directory_record::image_size), directory_record::image_size,
                    table[static_cast<std::size_t>(i)].bytes.begin());
    return count;
}

std::string area_dir_path(const config_record &config, const directory_record &area) {
    return std::string(config.datadir()) + std::string(area.filename()) + ".dir";
}

namespace {
std::string formed_ext_path(const config_record &config, const directory_record &area) {
    return std::string(config.datadir()) + std::string(area.filename()) + ".EXT";
}

// The path's last part as the disk names it, when the disk holds a file of
// that name in some letter case.
std::string as_on_disk(const std::string &formed) {
    const std::size_t cut = formed.find_last_of("\\/") + 1;
    const std::optional<std::string> host = pf_resolve_path(formed);
    if (!host || !pf_file_id_of(formed)) return formed;
    const std::string last = host->substr(host->find_last_of('/') + 1);
    return pf_same_ignoring_case(last, formed.substr(cut)) ? formed.substr(0, cut) + last : formed;
}
}  // namespace

std::string area_ext_path(const config_record &config, const directory_record &area) {
    const std::string formed = formed_ext_path(config, area);
    const std::string found = as_on_disk(formed);
    return pf_file_id_of(formed) ? found : area_new_ext_path(config, area);
}

std::string area_new_ext_path(const config_record &config, const directory_record &area) {
    // The .dir file's name as the disk has it, else as the first insertion
    // creates it; "dir" in its last four letters, since it is formed so.
    const std::string dir = as_on_disk(area_dir_path(config, area));
    std::string ext = dir.substr(dir.size() - 4);
    const char lower[] = ".ext", upper[] = ".EXT";
    for (std::size_t i = 1; i < 4; ++i) ext[i] = (ext[i] >= 'a' && ext[i] <= 'z') ? lower[i] : upper[i];
    return dir.substr(0, dir.size() - 4) + ext;
}

bool file_exists(std::string_view bbs_path) { return pf_is_regular_file(bbs_path); }

std::optional<std::string> area_file_path(const directory_record &area, std::string_view stored_name) {
    if (!plain_dos_name(stored_name)) return std::nullopt;
    return std::string(area.path()) + std::string(stored_name);
}

namespace {
// An empty path and one ending in a drive's colon count too, since a name can follow them
// directly.
bool ends_in_separator(std::string_view path) {
    return path.empty() || path.back() == '\\' || path.back() == '/' || path.back() == ':';
}
}  // namespace

area_file_index::area_file_index(const directory_record &area) : area_file_index(area, false) {}

// path_ must be initialized before listed_, and both before listing_, because the later
// initializers read the earlier members.
area_file_index::area_file_index(const directory_record &area, bool with_files)
    : path_(area.path()), listed_(ends_in_separator(path_)),
      listing_(!listed_      ? pf_dir_listing()
               : with_files ? pf_dir_listing::with_files_of_bbs_dir(path_)
                            : pf_dir_listing::of_bbs_dir(path_)) {}

bool area_file_index::present(std::string_view record_filename) const {
    if (!plain_dos_name(record_filename)) return false;
    // A path without a final separator, which the name continues: ask the
    // file system, as file_exists would.
    if (!listed_) return file_exists(path_ + std::string(record_filename));
    // Resolution of the full name may stop early (unmapped drive, a blank
    // padded name); the listing is then empty or the plain name is empty.
    return listing_.file_present(pf_plain_name(record_filename));
}

std::string size_text_of(std::uint32_t size, bool present) {
    if (!present) return "N/A";
    // Rounds up: 1024 bytes give 1K, 1025 give 2K and 0 gives 0K. The size is widened first, as
    // adding 1023 near 4 GiB would wrap in 32 bits.
    return std::to_string((static_cast<std::uint64_t>(size) + 1023) / 1024) + "K";
}

std::string size_text(const directory_record &area, const file_record &record) {
    const std::optional<std::string> path = area_file_path(area, record.filename());
    return size_text_of(record.size(), path && file_exists(*path));
}

std::string size_text(const area_file_index &index, const file_record &record) {
    return size_text_of(record.size(), index.present(record.filename()));
}
