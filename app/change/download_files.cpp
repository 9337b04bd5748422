// Copying a download file into another area's directory without a moment
// at which a half-written file stands under its name.
#include "app/change/download_files.h"

#include "app/bbsdata/bbs_files.h"
#include "app/journal/journal.h"
#include "app/journal/journal_store.h"
#include "platform/file.h"
#include "platform/host_files.h"
#include "platform/path.h"
#include "platform/safe_replace.h"

#include <cerrno>

#include <vector>

namespace {
constexpr std::size_t block_size = 1 << 16;

// The open file `in` written whole under the BBS path `to`, beside and then
// renamed into place, taking the owner and mode of `like`.
copy_outcome copy_into(pf_file &in, const std::string &to, std::string_view like) {
    if (!in) return copy_outcome::failed;
    const std::int64_t length = pf_length(in);
    pf_replacement out;
    if (length < 0) return copy_outcome::failed;
    if (!out.begin_entry(to, like)) return pf_can_create_beside(to) ? copy_outcome::failed : copy_outcome::no_target;
    std::vector<unsigned char> block(block_size);
    const bool recording = journal_recording();
    journal_hasher hash;
    for (;;) {
        long got = pf_read(in, block.data(), block.size());
        if (got < 0) return copy_outcome::failed;
        if (got == 0) break;
        if (!out.write(block.data(), static_cast<std::size_t>(got))) return copy_outcome::failed;
        if (recording) hash.update(block.data(), static_cast<std::size_t>(got));
    }
    if (out.length() != length) return copy_outcome::failed;
    switch (journal_write_host(out.target(), [&out] { return out.commit(); }, &hash)) {
    case journal_write_result::written:
        return copy_outcome::copied;
    case journal_write_result::file_failed:
        return copy_outcome::failed;
    case journal_write_result::journal_failed:
        break;
    }
    return copy_outcome::journal_failed;
}

}  // namespace

copy_outcome copy_download(const directory_record &source, const directory_record &target, std::string_view name) {
    // A name that is not plain names no file: there is nothing to copy.
    const std::optional<std::string> source_path = area_file_path(source, name);
    const std::optional<std::string> target_path = area_file_path(target, name);
    if (!source_path || !target_path || !file_exists(*source_path)) return copy_outcome::source_missing;
    const std::string &from = *source_path, &to = *target_path;
    if (pf_same_file(from, to)) return copy_outcome::same_file;

    pf_file in = pf_open(from, pf_mode::read_only);
    return copy_into(in, to, from);
}

copy_outcome link_download(const directory_record &area, std::string_view name, std::string_view new_name) {
    const std::optional<std::string> from = area_file_path(area, name), to = area_file_path(area, new_name);
    if (!from || !to || !file_exists(*from)) return copy_outcome::source_missing;
    if (pf_same_file(*from, *to)) return copy_outcome::same_file;
    const std::optional<std::string> host_from = pf_resolve_path(*from), host_to = pf_resolve_path(*to);
    if (!host_from || !host_to) return copy_outcome::failed;
    if (pf_host_stat(*host_to, false).exists) return copy_outcome::name_taken;
    bool taken = false;
    // What the second name will hold, told to the journal before it is made.
    journal_hasher hash;
    if (journal_recording()) {
        pf_file in = pf_open_host(*host_from, pf_mode::read_only);
        if (!in) return copy_outcome::failed;
        journal_identity_of_file(in, pf_host_stat(*host_from, true), &hash);
    }
    const journal_write_result w = journal_write_host(
        *host_to,
        [&] {
            if (pf_host_link_or_copy(*host_from, *host_to)) return true;
            taken = errno == EEXIST;  // made since it was looked at
            return false;
        },
        journal_recording() ? &hash : nullptr);
    switch (w) {
    case journal_write_result::written:
        return copy_outcome::copied;
    case journal_write_result::file_failed:
        return taken ? copy_outcome::name_taken : copy_outcome::failed;
    case journal_write_result::journal_failed:
        break;
    }
    return copy_outcome::journal_failed;
}

copy_outcome import_host_file(const std::string &host_path, const directory_record &area, std::string_view name,
                              std::string_view like, bool known_absent) {
    const std::optional<std::string> target_path = area_file_path(area, name);
    if (!target_path) return copy_outcome::failed;
    const pf_host_info info = pf_host_stat(host_path, false);
    if (!info.exists || info.link) return copy_outcome::source_missing;
    // A name the directory surely lacks in any case is not searched for.
    std::optional<std::string> host_to;
    if (known_absent)
        if (const std::optional<std::string> d = pf_resolve_path(area.path()))
            host_to = pf_join_path(*d, pf_plain_name(name));
    if (!host_to) host_to = pf_resolve_path(*target_path);
    if (host_to && !pf_host_stat(*host_to, false).exists) {
        // A new name: the file gets it as a second name (a hard link, or a
        // flushed copy across file systems); the caller deletes the first.
        bool taken = false;
        const journal_write_result w = journal_write_host(*host_to, [&] {
            if (pf_host_link_or_copy(host_path, *host_to)) return true;
            taken = errno == EEXIST;  // made since it was looked at
            return false;
        });
        if (w == journal_write_result::written) return copy_outcome::copied;
        if (w == journal_write_result::journal_failed) return copy_outcome::journal_failed;
        if (!taken) return pf_can_create_beside(*target_path) ? copy_outcome::failed : copy_outcome::no_target;
    }
    // Something stands under the name (an earlier run's copy, a link): a
    // copy replaces the entry.
    pf_file in = pf_open_host(host_path, pf_mode::read_only);
    if (!in) return copy_outcome::source_missing;
    return copy_into(in, *target_path, like);
}
