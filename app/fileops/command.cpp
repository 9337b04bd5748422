/*
 * Turns command templates and names as the BBS stores them into strings the host can run or open.
 * Arguments are quoted while a template is being copied, so the finished line can go to
 * run_command_line as one string. Stored names go through file_name_of and absolute_host_path, so
 * the result no longer depends on the current directory.
 */
#include "app/fileops/command.h"

#include "platform/path.h"
#include "platform/system.h"
#include "window/device/device.h"

void expand_command(std::string &destination, std::string_view command_template, std::string_view arg1,
                    std::string_view arg2, std::string_view arg3, std::string_view arg4, std::string_view arg5) {
    const std::string_view args[5] = {arg1, arg2, arg3, arg4, arg5};
    // The argument views must not point into destination, because it is emptied before they are
    // read.
    destination.clear();
    for (std::size_t i = 0; i < command_template.size(); ++i) {
        const char c = command_template[i];
        if (c != '%') {
            destination += c;
            continue;
        }
        if (i + 1 == command_template.size()) break;  // a "%" at the very end
        // The character after "%" is consumed whatever it is: "%%" yields nothing, and "%12"
        // yields argument 1 followed by a plain "2".
        const char next = command_template[++i];
        if (next >= '1' && next <= '5') {
            const std::string_view arg = args[next - '1'];
            if (!arg.empty()) destination += shell_quoted(arg);
        }
    }
}

std::string shell_quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        // The shell knows no escape inside single quotes, so the quoted run is closed, an escaped
        // quote added and a new run opened: it's becomes 'it'\''s'.
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    out += '\'';
    return out;
}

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

std::optional<std::string_view> extension_of(std::string_view stored_name) {
    const std::size_t dot = stored_name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    // A name ending in "." gives an empty extension, not nullopt. The view points into the
    // caller's text and must not outlive it.
    return stored_name.substr(dot + 1);
}

bool archiver_serves(const archiver_entry &entry, std::string_view extension) {
    return pf_same_ignoring_case(entry.extension(), extension);
}

bool change_to_directory(std::string_view path) {
    std::string dir(path);
    // Without its backslash "C:\" would become "C:", which in DOS terms means the drive's current
    // directory and not its root.
    const bool drive_root = dir.size() == 3 && dir[1] == ':' && dir[2] == '\\';
    if (!dir.empty() && dir.back() == '\\' && dir != "\\" && !drive_root) dir.pop_back();
    return pf_set_cwd(dir);
}

std::optional<std::string> archive_host_path(const directory_record &area, std::string_view stored_name) {
    // No separator is put between the two parts, so the area's path has to end in one: "C:\FILES\"
    // and "TEST    .ZIP" give "C:\FILES\test.zip".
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

const pf_terminal_hooks &device_terminal_hooks() {
    // Static because run_command_line passes on the address of this object.
    static const pf_terminal_hooks hooks{dev_suspend, dev_resume};
    return hooks;
}

int run_command_line(const std::string &command_line, int stdout_fd) {
    pf_child_options options;
    options.terminal = &device_terminal_hooks();
    options.stdout_fd = stdout_fd;
    return pf_run_command(command_line, options);
}

bool read_file_record(pf_file &dir_file, int n, file_record &record) {
    // The test for n comes first, so a negative number is never cast to a huge offset. Widening
    // before the multiplication keeps large record numbers from overflowing; record 2 starts at
    // byte 288.
    return n >= 1 && pf_seek(dir_file, std::uint64_t(n) * dir_record_size) &&
           pf_read(dir_file, record.bytes.data(), record.bytes.size()) == long(record.bytes.size());
}
