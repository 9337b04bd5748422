#include "app/bbsdata/ext_desc.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/ext_walk.h"
#include "app/bbsdata/names.h"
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

std::optional<std::string> first_text(const std::vector<unsigned char> &image, std::string_view padded) {
    for (const ext_entry &e : ext_walk(image)) {
        if (e.damaged() || e.cut_short() || !ext_name_matches(image, e, padded)) continue;
        const char *text = reinterpret_cast<const char *>(image.data() + e.offset + ext_header_size);
        return std::string(text, e.length);
    }
    return std::nullopt;
}

void append_entry(std::vector<unsigned char> &image, std::string_view padded, const char *text,
                  std::uint16_t length) {
    image.resize(ext_sound_length(image));
    std::vector<unsigned char> header = ext_make_header(padded, length);
    image.insert(image.end(), header.begin(), header.end());
    image.insert(image.end(), text, text + length);
}

// A moved entry belongs to the record's name when its name field holds the
// name's bytes, or when both are plain names of one padded form ("one.zip"
// and "ONE     .ZIP"): the record is stored padded in the target, and the
// entry must follow it there and back.
bool entry_of_file(const std::vector<unsigned char> &image, const ext_entry &e, std::string_view name) {
    if (ext_name_matches(image, e, name)) return true;
    const std::string_view entry = ext_entry_name(image, e);
    return plain_dos_name(entry) && plain_dos_name(name) && same_padded_form(entry, name);
}

std::optional<std::string> first_text_of_file(const std::vector<unsigned char> &image, std::string_view name) {
    for (const ext_entry &e : ext_walk(image)) {
        if (e.damaged() || e.cut_short() || !entry_of_file(image, e, name)) continue;
        return std::string(reinterpret_cast<const char *>(image.data() + e.offset + ext_header_size), e.length);
    }
    return std::nullopt;
}

// As ext_image_without, every entry of the file's name taken out.
std::vector<unsigned char> image_without_file(const std::vector<unsigned char> &image, std::string_view name) {
    std::vector<unsigned char> out;
    out.reserve(image.size());
    for (const ext_entry &e : ext_walk(image)) {
        if (e.damaged() || e.cut_short() || entry_of_file(image, e, name)) continue;
        out.insert(out.end(), image.begin() + static_cast<long>(e.offset),
                   image.begin() + static_cast<long>(e.offset + e.extent()));
    }
    return out;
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
    return first_text(image, padded);
}

write_status ext_append(const config_record &config, std::string_view padded, const char *text,
                        std::uint16_t length, const directory_record &area) {
    std::string path = area_ext_path(config, area);
    std::vector<unsigned char> image;
    if (!load_ext(path, image)) return write_status::failed_file(path);
    append_entry(image, padded, text, length);
    return store(path, image);
}

write_status ext_replace(const config_record &config, std::string_view padded, const char *text,
                         std::uint16_t length, const directory_record &area) {
    std::string path = area_ext_path(config, area);
    std::vector<unsigned char> image;
    if (!load_ext(path, image)) return write_status::failed_file(path);
    image = ext_image_without(image, padded);
    append_entry(image, padded, text, length);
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
    if (!load_ext(from_path, image)) return write_status::failed_file(from_path);
    if (std::optional<std::string> text = first_text_of_file(image, padded)) {
        // Written under the name the target's record gets: the padded form.
        const std::string target_name = plain_dos_name(padded) ? padded_form(padded) : std::string(padded);
        write_status appended =
            ext_append(config, target_name, text->data(), static_cast<std::uint16_t>(text->size()), to);
        if (!appended.ok()) return appended;  // the entry stays where it was
        if (copied) *copied = true;
    }
    const std::vector<unsigned char> kept = image_without_file(image, padded);
    if (kept == image) return write_status::success();
    return store(from_path, kept);
}
