#include "app/bbsdata/ext_walk.h"

#include "app/bbsdata/bytes.h"
#include "app/bbsdata/names.h"

#include <algorithm>
#include <cstring>

std::vector<ext_entry> ext_walk(const std::vector<unsigned char> &image, std::size_t *tail) {
    std::vector<ext_entry> entries;
    std::size_t at = 0;
    while (image.size() - at >= ext_header_size) {
        ext_entry e;
        e.offset = at;
        e.length = get_u16(&image[at + ext_name_size]);
        e.available = std::min<std::size_t>(e.length, image.size() - at - ext_header_size);
        entries.push_back(e);
        at += e.extent();
    }
    if (tail) *tail = image.size() - at;
    return entries;
}

std::string_view ext_entry_name(const std::vector<unsigned char> &image, const ext_entry &e) {
    return get_str(&image[e.offset], ext_name_size);
}

bool ext_name_matches(const std::vector<unsigned char> &image, const ext_entry &e, std::string_view padded) {
    return ext_entry_name(image, e) == padded.substr(0, padded.find('\0'));
}

std::vector<unsigned char> ext_make_header(std::string_view padded, std::uint16_t length) {
    std::vector<unsigned char> header(ext_header_size, 0);
    set_str(header.data(), ext_name_size, padded.substr(0, padded.find('\0')));
    set_u16(&header[ext_name_size], length);
    return header;
}

namespace {

template <class Matches>
std::vector<unsigned char> image_without(const std::vector<unsigned char> &image, Matches matches) {
    std::vector<unsigned char> out;
    out.reserve(image.size());
    for (const ext_entry &e : ext_walk(image)) {
        if (e.damaged() || e.cut_short() || matches(e)) continue;
        out.insert(out.end(), image.begin() + static_cast<long>(e.offset),
                   image.begin() + static_cast<long>(e.offset + e.extent()));
    }
    return out;
}

template <class Matches>
std::optional<std::string> first_text(const std::vector<unsigned char> &image, Matches matches) {
    for (const ext_entry &e : ext_walk(image)) {
        if (e.damaged() || e.cut_short() || !matches(e)) continue;
        return std::string(reinterpret_cast<const char *>(image.data() + e.offset + ext_header_size), e.length);
    }
    return std::nullopt;
}

}  // namespace

std::vector<unsigned char> ext_image_without(const std::vector<unsigned char> &image, std::string_view padded) {
    return image_without(image, [&](const ext_entry &e) { return ext_name_matches(image, e, padded); });
}

std::vector<unsigned char> ext_image_without_file(const std::vector<unsigned char> &image, std::string_view name) {
    return image_without(image, [&](const ext_entry &e) { return same_stored_name(ext_entry_name(image, e), name); });
}

std::size_t ext_sound_length(const std::vector<unsigned char> &image) {
    std::size_t end = 0;
    for (const ext_entry &e : ext_walk(image))
        if (!e.cut_short()) end = e.offset + e.extent();
    return end;
}

std::optional<std::string> ext_first_text(const std::vector<unsigned char> &image, std::string_view padded) {
    return first_text(image, [&](const ext_entry &e) { return ext_name_matches(image, e, padded); });
}

std::optional<std::string> ext_first_text_of_file(const std::vector<unsigned char> &image, std::string_view name) {
    return first_text(image, [&](const ext_entry &e) { return same_stored_name(ext_entry_name(image, e), name); });
}

void ext_append_entry(std::vector<unsigned char> &image, std::string_view padded, const char *text,
                      std::uint16_t length) {
    image.resize(ext_sound_length(image));
    const std::vector<unsigned char> header = ext_make_header(padded, length);
    image.insert(image.end(), header.begin(), header.end());
    image.insert(image.end(), text, text + length);
}
