#include "app/bbsdata/dir_load.h"

#include "app/bbsdata/dir_read_at.h"
#include "platform/file.h"

#include <string>

write_status load_dir_for_change(std::string_view dir_path, dir_image &image) {
    std::string path(dir_path);
    pf_file f = pf_open(path, pf_mode::read_write);
    if (!f) return pf_is_regular_file(path) ? write_status::failed_file(path) : write_status::missing_file(path);
    // A file longer than a .dir image is read is not changed: its tail would
    // be lost, and it is no .dir a BBS wrote.
    const dir_image_read read = read_dir_image(f, image.bytes);
    if (read == dir_image_read::too_large) return write_status::damaged_file(path);
    if (read != dir_image_read::whole) return write_status::failed_file(path);
    return write_status::success();
}
