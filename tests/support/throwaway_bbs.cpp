/*
 * Builds a BBS directory on disk and keeps its configuration and area table in memory until a test
 * asks for them to be written. Both constructors settle the root first and then make the data and
 * temporary directories; add_area makes each download directory and records it in the table. The
 * path stored in an area follows the layout's relative or absolute form, and download() turns it
 * back into a host path for the file writers.
 */
#include "tests/support/throwaway_bbs.h"

#include "tools/samplebbs/bbs_writer.h"
#include "tools/samplebbs/scratch_dir.h"

#include <stdexcept>

namespace fs = std::filesystem;

// The root is known once the scratch directory exists, so it is set in the body, before
// make_parts() builds paths from it.
throwaway_bbs::throwaway_bbs(const bbs_layout &l) : layout(l), owned_(std::make_unique<scratch_dir>()) {
    root = owned_->path();
    make_parts();
}

// Leaving owned_ null marks the directory as the caller's: the destructor then does nothing to it
// and scratch() throws.
throwaway_bbs::throwaway_bbs(const fs::path &where, const bbs_layout &l) : root(where), layout(l) { make_parts(); }

void throwaway_bbs::make_parts() {
    fs::create_directories(data_dir());
    config.set_datadir(bbs_path(layout.data));
    if (!layout.temp.empty()) {
        fs::create_directories(at(layout.temp));
        config.set_temp_dir(bbs_path(layout.temp));
    }
    if (!layout.default_path.empty()) config.set_default_path(bbs_path(layout.default_path));
}

throwaway_bbs::~throwaway_bbs() {
    if (!owned_) return;
    // Whatever a test took away, the owner may empty every directory again.
    std::error_code ec;
    // This runs before owned_ is destroyed, while the tree still exists. The root comes first,
    // since it must be readable to be walked, and error codes keep a failure from throwing out of
    // the destructor.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    // A directory is opened by the increment after its own visit, so its permissions are back
    // before the walk descends. Links are passed over because changing permissions would follow
    // them to their targets.
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
        if (!it->is_symlink(ec) && it->is_directory(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
}

const scratch_dir &throwaway_bbs::scratch() const {
    if (!owned_) throw std::logic_error("a BBS built in a given directory has no scratch directory");
    return *owned_;
}

// For "FILES/GAMES" the relative form gives "FILES\GAMES\" and the absolute one, under /tmp/x,
// "/tmp/x/FILES/GAMES/". An empty name means the BBS directory itself: "" or "/tmp/x/".
std::string throwaway_bbs::bbs_path(const std::string &below) const {
    if (!layout.relative) return below.empty() ? root.string() + "/" : (root / below).string() + "/";
    if (below.empty()) return "";
    std::string p = below;
    for (char &c : p)
        if (c == '/') c = '\\';
    return p + "\\";
}

fs::path throwaway_bbs::dir_file(const directory_record &area) const {
    return data_dir() / (std::string(area.filename()) + ".dir");
}

fs::path throwaway_bbs::ext_file(const directory_record &area) const {
    // One written in upper case stays the area's; a new one is named as the
    // program names it after the .dir file.
    const fs::path upper = data_dir() / (std::string(area.filename()) + ".EXT");
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling .EXT link still counts as
    // present.
    if (fs::exists(fs::symlink_status(upper, ec))) return upper;
    return data_dir() / (std::string(area.filename()) + ".ext");
}

// Reverses bbs_path(): "FILES\GAMES\" becomes FILES/GAMES/ below the root, while an absolute path
// is returned unchanged. It reads the area's own path field, so a test that changes that field
// redirects put_file() too.
fs::path throwaway_bbs::download(const directory_record &area) const {
    std::string p(area.path());
    if (!layout.relative) return p;
    for (char &c : p)
        if (c == '\\') c = '/';
    return root / p;
}

directory_record &throwaway_bbs::add_area(const std::string &filename, const std::string &name,
                                          const directory_record &base, const std::string &below) {
    const std::string dir = below.empty() ? layout.files + "/" + filename : below;
    fs::create_directories(at(dir));
    // The base is copied first, so the three setters win over whatever it held in those fields.
    directory_record a = base;
    a.set_name(name);
    a.set_filename(filename);
    a.set_path(bbs_path(dir));
    areas.push_back(a);
    // Edits through this reference reach write_dirs_dat(), but the next add_area() may move the
    // vector's storage and leave it dangling.
    return areas.back();
}

void throwaway_bbs::write_config() const { write_whole_file(at("CONFIG.DAT").string(), config_bytes(config)); }

void throwaway_bbs::write_dirs_dat() const { write_whole_file(dirs_dat().string(), dirs_bytes(areas)); }

void throwaway_bbs::write_dir(const directory_record &area, const dir_header &header,
                              const std::vector<file_record> &records, std::string_view tail) const {
    // Header and records are written as given; nothing here compares the header's count with the
    // number of records, and the tail is not counted.
    write_whole_file(dir_file(area).string(), dir_file_bytes(header, records) + std::string(tail));
}

void throwaway_bbs::write_dir(const directory_record &area, std::uint32_t count,
                              const std::vector<file_record> &records) const {
    dir_header h;
    h.set_file_count(count);
    write_dir(area, h, records);
}

void throwaway_bbs::write_ext(const directory_record &area, std::string_view bytes) const {
    write_whole_file(ext_file(area).string(), bytes);
}

fs::path throwaway_bbs::put_file(const directory_record &area, const std::string &name, std::string_view bytes) const {
    const fs::path p = download(area) / name;
    write_whole_file(p.string(), bytes);
    return p;
}

fs::path throwaway_bbs::write(const std::string &below, std::string_view bytes) const {
    return write_below(root.string(), below, bytes);
}

void throwaway_bbs::open_to_all() const {
    for (const auto &e : fs::recursive_directory_iterator(root))
        if (!e.is_symlink()) fs::permissions(e.path(), e.is_directory() ? fs::perms::all : fs::perms(0666));
    // The walk does not yield its starting directory, so the root needs a call of its own.
    fs::permissions(root, fs::perms::all);
}
