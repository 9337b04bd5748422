/*
 * Finds the first oversized data file of an area. The .dir file is judged by its length alone, the
 * .EXT file by its length and then by a walk over its entries; when both are damaged, the .dir
 * path is the one returned.
 */
#include "app/bbsdata/area_damage.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/dir_read_at.h"
#include "app/bbsdata/ext_stream.h"
#include "platform/file.h"

namespace {

bool dir_damaged(const std::string &path) {
    pf_file f = pf_open(path, pf_mode::read_only);
    if (!f) return false;
    const std::int64_t length = pf_length(f);
    return length > static_cast<std::int64_t>(dir_image_limit);
}

bool ext_damaged(const std::string &path) {
    pf_file f = pf_open(path, pf_mode::read_only);
    if (!f) return false;
    const std::int64_t length = pf_length(f);
    if (length > static_cast<std::int64_t>(ext_image_limit)) return true;
    ext_stream walk(f);  // headers only: the entries are counted, not read
    ext_entry e;
    ext_header h;
    // The body is empty because next() does the advancing; too_long() is asked once the walk has
    // ended.
    while (walk.next(e, h)) {
    }
    return walk.too_long();
}

}  // namespace

std::string damaged_area_file(const config_record &config, const directory_record &area) {
    const std::string dir = area_dir_path(config, area);
    if (dir_damaged(dir)) return dir;
    const std::string ext = area_ext_path(config, area);
    if (ext_damaged(ext)) return ext;
    return "";
}
