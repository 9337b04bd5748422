#include "app/bbsdata/dir_load.h"

#include "app/bbsdata/dir_read_at.h"
#include "platform/safe_replace.h"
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

write_status store_dir_image(std::string_view dir_path, const dir_image &image,
                             const std::vector<unsigned char> &new_bytes) {
    if (new_bytes == image.bytes) return write_status::success();
    if (!pf_replace_file(dir_path, new_bytes.data(), new_bytes.size()))
        return write_status::failed_file(std::string(dir_path));
    return write_status::success();
}

write_status insert_record_at_front(std::string_view dir_path, const file_record &record) {
    dir_image image;
    write_status s = load_dir_for_change(dir_path, image);
    if (!s.ok()) return s;
    // Written piece by piece: the old records go out from the image as read,
    // without a second copy of the file in memory.
    dir_header header;
    pf_replacement out;
    bool ok = out.begin(dir_path);
    for (const auto &piece : front_record_pieces(image, record, header)) ok = ok && out.write(piece.data(), piece.size());
    if (!ok || !out.commit()) return write_status::failed_file(std::string(dir_path));
    return write_status::success();
}

write_status remove_file_record(std::string_view dir_path, std::uint32_t d) {
    dir_image image;
    write_status s = load_dir_for_change(dir_path, image);
    if (!s.ok()) return s;
    return store_dir_image(dir_path, image, image_without_record(image, d));
}

write_status rewrite_file_record(std::string_view dir_path, std::uint32_t n, const file_record &record) {
    dir_image image;
    write_status s = load_dir_for_change(dir_path, image);
    if (!s.ok()) return s;
    return store_dir_image(dir_path, image, image_with_record(image, n, record));
}
