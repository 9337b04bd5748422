/*
 * Moves a TIC and its payload into the bad directory in steps that a later run can finish. The
 * reason file goes first and doubles as the marker of a move that has begun; the payload follows
 * and the TIC goes last. As long as the TIC is still in its own directory, half_moved_reason can
 * find the marker and move_into_bad can pick up from there.
 */
#include "app/toss/bad_dir.h"

#include "app/bbsdata/whole_file.h"
#include "platform/file.h"
#include "platform/host_files.h"
#include "platform/path.h"

#include <cerrno>
#include <vector>

namespace {

std::string reason_text(const std::string &reason, const std::string &detail) {
    return reason + "\n" + (detail.empty() ? "" : detail + "\n");
}

// Moves a file, across file systems by a copy and a removal.
bool move_host_file(const std::string &from, const std::string &to) {
    if (pf_host_rename(from, to)) return true;
    // EXDEV means the two paths lie on different file systems; with any other error a copy is not
    // tried.
    if (errno != EXDEV) return false;
    if (!pf_host_link_or_copy(from, to)) return false;
    // The source goes only after the copy has succeeded. If the removal fails the result is false,
    // though the target is already there.
    return pf_host_unlink(from);
}

// The reason file written whole or not at all: beside, then renamed into
// place, so a run cut short never leaves half a reason.
bool put_reason(const std::string &path, const std::string &text) {
    const std::string fresh = path + ".new";
    // Clears away a ".new" that an earlier run may have left behind.
    pf_host_unlink(fresh);
    if (!pf_host_write_new(fresh, text.data(), text.size(), pf_host_owner{0644, 0, 0, false})) return false;
    return pf_host_rename(fresh, path);
}

bool ready_dir(const std::string &dir) {
    if (pf_host_directory_error(dir) == 0) return true;
    // The second look accepts a directory that another process made between the first look and the
    // mkdir.
    return pf_host_mkdir(dir, pf_host_owner{0755, 0, 0, false}) || pf_host_directory_error(dir) == 0;
}

}  // namespace

std::string reason_path(const std::string &bad_dir, const std::string &tic_name) {
    return pf_join_path(bad_dir, tic_name + ".reason");
}

std::optional<std::string> half_moved_reason(const std::string &bad_dir, const std::string &tic_name) {
    if (bad_dir.empty()) return std::nullopt;
    pf_file f = pf_open_host(reason_path(bad_dir, tic_name), pf_mode::read_only);
    if (!f) return std::nullopt;
    std::vector<unsigned char> bytes;
    // A reason file that cannot be read whole within the limit of 4096 still proves that a move
    // began, so the answer is the general word "bad" and not nothing.
    if (read_whole_file(f, bytes, 4096) != whole_file_read::whole) return std::string("bad");
    std::string first(bytes.begin(), bytes.end());
    // Keeps the reason word and drops the detail: "crc\nsome detail\n" gives "crc".
    first = first.substr(0, first.find('\n'));
    return first.empty() ? std::string("bad") : first;
}

bool move_into_bad(const std::string &bad_dir, const std::string &dir, const std::string &tic_name,
                   const std::optional<std::string> &payload, const std::string &reason, const std::string &detail) {
    if (!ready_dir(bad_dir)) return false;
    const std::string reason_file = reason_path(bad_dir, tic_name);
    // On a resumed move the reason file already there is kept, and the `reason` and `detail`
    // passed in go unused.
    const bool resumed = pf_host_stat(reason_file, false).exists;
    const std::string tic_to = pf_join_path(bad_dir, tic_name);
    const std::optional<std::string> payload_to =
        payload ? std::optional<std::string>(pf_join_path(bad_dir, *payload)) : std::nullopt;
    if (!resumed) {
        // Nothing in the bad directory is ever replaced.
        if (pf_host_stat(tic_to, false).exists || (payload_to && pf_host_stat(*payload_to, false).exists)) {
            // No call has failed at this point, so errno is set by hand for a caller that reports
            // it.
            errno = EEXIST;
            return false;
        }
        if (!put_reason(reason_file, reason_text(reason, detail))) return false;
    }
    if (payload) {
        const std::string from = pf_join_path(dir, *payload);
        // A payload that is gone from `dir` is no failure: an earlier run may have moved it
        // already, or it never came.
        if (pf_host_stat(from, false).exists && !pf_host_stat(*payload_to, false).exists &&
            !move_host_file(from, *payload_to))
            return false;
    }
    if (pf_host_stat(tic_to, false).exists) return false;
    const bool moved = move_host_file(pf_join_path(dir, tic_name), tic_to);
    pf_host_sync_dir(bad_dir);
    return moved;
}

bool rewrite_reason(const std::string &bad_dir, const std::string &tic_name, const std::string &reason,
                    const std::string &detail) {
    return put_reason(reason_path(bad_dir, tic_name), reason_text(reason, detail));
}
