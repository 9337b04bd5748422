#include "app/bbsdata/ext_desc.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/ext_walk.h"
#include "app/bbsdata/whole_file.h"
#include "platform/file.h"
#include "platform/safe_replace.h"

namespace {

// Opens the file as every operation on it does (created when missing) and
// reads it whole.
bool load_ext(const std::string &path, std::vector<unsigned char> &image) {
    pf_file f = pf_open(path, pf_mode::read_write_create);
    return f && read_whole_file(f, image);
}

write_status store(const std::string &path, const std::vector<unsigned char> &image) {
    if (!pf_replace_file(path, image.data(), image.size())) return write_status::failed_file(path);
    return write_status::success();
}

}  // namespace

std::optional<std::string> ext_find(const config_record &config, std::string_view padded,
                                    const directory_record &area) {
    std::vector<unsigned char> image;
    if (!load_ext(area_ext_path(config, area), image)) return std::nullopt;
    return ext_first_text(image, padded);
}

write_status ext_append(const config_record &config, std::string_view padded, const char *text,
                        std::uint16_t length, const directory_record &area) {
    std::string path = area_ext_path(config, area);
    std::vector<unsigned char> image;
    if (!load_ext(path, image)) return write_status::failed_file(path);
    ext_append_entry(image, padded, text, length);
    return store(path, image);
}

write_status ext_replace(const config_record &config, std::string_view padded, const char *text,
                         std::uint16_t length, const directory_record &area) {
    std::string path = area_ext_path(config, area);
    std::vector<unsigned char> image;
    if (!load_ext(path, image)) return write_status::failed_file(path);
    image = ext_image_without(image, padded);
    ext_append_entry(image, padded, text, length);
    return store(path, image);
}

write_status ext_delete(const config_record &config, std::string_view padded, const directory_record &area) {
    std::string path = area_ext_path(config, area);
    std::vector<unsigned char> image;
    if (!load_ext(path, image)) return write_status::failed_file(path);
    std::vector<unsigned char> kept = ext_image_without(image, padded);
    if (kept == image) return write_status::success();
    return store(path, kept);
}

write_status ext_move(const config_record &config, std::string_view padded,
                      const directory_record *table, int source, int target, bool *copied) {
    if (copied) *copied = false;
    const directory_record &from = table[source];
    const directory_record &to = table[target];
    std::string from_path = area_ext_path(config, from);
    std::vector<unsigned char> image;
    // A source that cannot be read may hold the entry: deleting from it
    // afterwards would lose the text, so the entry stays where it is.
    if (!load_ext(from_path, image)) return write_status::failed_file(from_path);
    if (std::optional<std::string> text = ext_first_text(image, padded)) {
        write_status appended = ext_append(config, padded, text->data(), static_cast<std::uint16_t>(text->size()), to);
        if (!appended.ok()) return appended;  // the entry stays where it was
        if (copied) *copied = true;
    }
    return ext_delete(config, padded, from);
}
