// Copying a download file into another area's directory without a moment
// at which a half-written file stands under its name; which files found on
// disk can be recorded.
#include "app/bbsdata/download_files.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/names.h"
#include "platform/dir_search.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/safe_replace.h"

#include <vector>

namespace {
constexpr std::size_t block_size = 1 << 16;
}  // namespace

// Joins the two without a separator, so the area's path must already end in one.
std::string download_path(const directory_record &area, std::string_view name) {
    return std::string(area.path()) + std::string(name);
}

copy_outcome copy_download(const directory_record &source, const directory_record &target, std::string_view name) {
    const std::string from = download_path(source, name);
    const std::string to = download_path(target, name);
    if (!file_exists(from)) return copy_outcome::source_missing;
    // Checked before out.begin(), so that a file is not replaced by a copy of itself when two
    // areas lead to the same place.
    if (pf_same_file(from, to)) return copy_outcome::same_file;

    pf_file in = pf_open(from, pf_mode::read_only);
    if (!in) return copy_outcome::failed;
    const std::int64_t length = pf_length(in);
    pf_replacement out;
    if (length < 0 || !out.begin(to)) return copy_outcome::failed;
    std::vector<unsigned char> block(block_size);
    for (;;) {
        long got = pf_read(in, block.data(), block.size());
        if (got < 0) return copy_outcome::failed;
        if (got == 0) break;
        if (!out.write(block.data(), static_cast<std::size_t>(got))) return copy_outcome::failed;
    }
    // The bytes written must match the length taken before the copy. A source that grew or shrank
    // meanwhile fails here, before commit() puts the copy under its name.
    if (out.length() != length || !out.commit()) return copy_outcome::failed;
    return copy_outcome::copied;
}

// A record holds a name in padded form, which may differ from the name on disk. The file qualifies
// only when both forms resolve, and to the same path, so that the recorded name leads back to this
// very file and not to another or to none.
bool uploadable_name(const directory_record &area, std::string_view disk_name) {
    if (!pf_is_short_name(disk_name)) return false;
    const std::string path(area.path());
    auto found = pf_resolve_path(path + std::string(disk_name));
    auto stored = pf_resolve_path(path + padded_form(disk_name));
    return found && stored && *found == *stored;
}
