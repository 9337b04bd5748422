/*
 * Turns BBS paths into host paths for child programs and makes BBS directories current.
 * archive_host_path and make_work_dir both go through absolute_host_path, which puts the current
 * directory in front of a relative result, so what they return depends on the directory that is
 * current at the call.
 */
#include "app/archivers/host_names.h"

#include "app/bbsdata/names.h"
#include "platform/directory.h"
#include "platform/path.h"
#include "platform/system.h"

std::string file_name_of(std::string_view path) {
    const std::size_t cut = path.find_last_of("\\:/");
    if (cut != std::string_view::npos) path.remove_prefix(cut + 1);
    std::string out;
    for (char c : path) {
        if (c == ' ') continue;
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

bool change_to_directory(std::string_view path) {
    std::string dir(path);
    // "C:\BBS\" becomes "C:\BBS", but "C:\" stays whole, since in DOS terms "C:" alone means the
    // drive's current directory.
    const bool drive_root = dir.size() == 3 && dir[1] == ':' && dir[2] == '\\';
    if (!dir.empty() && dir.back() == '\\' && dir != "\\" && !drive_root) dir.pop_back();
    return pf_set_cwd(dir);
}

std::optional<std::string> archive_host_path(const directory_record &area, std::string_view stored_name) {
    if (!plain_dos_name(stored_name)) return std::nullopt;
    return absolute_host_path(std::string(area.path()) + file_name_of(stored_name));
}

std::optional<std::string> absolute_host_path(std::string_view bbs_path) {
    std::optional<std::string> host = pf_resolve_path(bbs_path);
    if (!host) return std::nullopt;
    if (host->empty() || (*host)[0] != '/') {
        const std::string cwd = pf_get_cwd();
        if (cwd.empty()) return std::nullopt;
        *host = cwd + (cwd.back() == '/' ? "" : "/") + *host;
    }
    return host;
}

std::optional<std::string> make_work_dir(const config_record &config, std::string_view prefix) {
    if (config.temp_dir().empty()) return std::nullopt;
    const std::optional<std::string> parent = absolute_host_path(config.temp_dir());
    if (!parent) return std::nullopt;
    // The parent is absolute, so the name still holds after a later change_to_directory.
    return pf_make_private_dir(*parent, prefix);
}
