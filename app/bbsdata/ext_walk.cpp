/*
 * Cuts an image held in memory into entries and builds new images and text lookups from them.
 * Removals and lookups run ext_walk and pass over damaged and cut-short entries; image_without and
 * first_text hold that loop and take the name test as a callable. Names are compared either by the
 * bytes of the name field up to the NUL or as a record's name, where plain DOS names also meet
 * through their padded form. ext_append_entry changes its image in place; the other functions
 * leave theirs alone.
 */
#include "app/bbsdata/ext_walk.h"

#include "app/bbsdata/bytes.h"
#include "app/bbsdata/names.h"

#include <algorithm>
#include <cstring>

std::vector<ext_entry> ext_walk(const std::vector<unsigned char> &image, std::size_t *tail) {
    std::vector<ext_entry> entries;
    std::size_t at = 0;
    // available is clamped to the bytes left, so at never passes the size and the subtraction
    // cannot wrap. In a 40-byte image whose first header says N = 100, available is 25, the extent
    // is 40 and the walk ends with a tail of 0.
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

// A damaged entry is still stepped over by its length, so sound entries behind it are kept. A
// header cut short at the end belongs to no entry and so is never copied.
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

// Only the last entry can be cut short, since its text then reaches the end of the image. A
// damaged entry that is whole still counts. An entry of 35 bytes followed by a header with N = 50
// and 10 bytes of text gives 35.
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
    // The cut comes first: a cut-short entry left in place would take the new entry's bytes as its
    // own missing text. text must not point into image, whose bytes may move here.
    image.resize(ext_sound_length(image));
    const std::vector<unsigned char> header = ext_make_header(padded, length);
    image.insert(image.end(), header.begin(), header.end());
    image.insert(image.end(), text, text + length);
}

void ext_names::add(std::string_view name, bool of_file) {
    name = name.substr(0, name.find('\0'));
    exact_.emplace(name);
    // Only a record's name gets a padded form; a name added by its field matches byte for byte
    // alone.
    if (of_file && plain_dos_name(name)) padded_.insert(padded_form(name));
}

bool ext_names::match(std::string_view entry_name) const {
    entry_name = entry_name.substr(0, entry_name.find('\0'));
    if (exact_.count(std::string(entry_name))) return true;
    return !padded_.empty() && plain_dos_name(entry_name) && padded_.count(padded_form(entry_name));
}

std::vector<unsigned char> ext_image_without(const std::vector<unsigned char> &image, const ext_names &names) {
    return image_without(image, [&](const ext_entry &e) { return names.match(ext_entry_name(image, e)); });
}

std::vector<unsigned char> ext_image_with_puts(const std::vector<unsigned char> &image, std::span<const ext_put> puts) {
    ext_names names;
    // The last put of each name field (up to the NUL) is the one that stays.
    std::unordered_map<std::string_view, std::size_t> last;
    for (std::size_t i = 0; i < puts.size(); ++i) {
        names.add(puts[i].padded, false);
        last[puts[i].padded.substr(0, puts[i].padded.find('\0'))] = i;
    }
    // With no puts the image comes back as it is, damaged entries included; otherwise the rebuild
    // drops those too.
    std::vector<unsigned char> out = names.empty() ? image : ext_image_without(image, names);
    for (std::size_t i = 0; i < puts.size(); ++i) {
        // For puts A, B, A the map holds A at 2 and B at 1, so index 0 is skipped and the result
        // ends with B, then A.
        if (last[puts[i].padded.substr(0, puts[i].padded.find('\0'))] != i) continue;
        const std::vector<unsigned char> header =
            ext_make_header(puts[i].padded, static_cast<std::uint16_t>(puts[i].text.size()));
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), puts[i].text.begin(), puts[i].text.end());
    }
    return out;
}

ext_first_entries::ext_first_entries(const std::vector<unsigned char> &image) {
    std::size_t order = 0;
    for (const ext_entry &e : ext_walk(image)) {
        if (e.damaged() || e.cut_short()) continue;
        std::string_view name = ext_entry_name(image, e);
        name = name.substr(0, name.find('\0'));
        const first f{order++, std::string(reinterpret_cast<const char *>(image.data() + e.offset + ext_header_size), e.length)};
        // try_emplace leaves an existing key alone, so the first sound entry of a name wins in
        // both maps.
        by_field_.try_emplace(std::string(name), f);
        if (plain_dos_name(name)) by_padded_.try_emplace(padded_form(name), f);
    }
}

const std::string *ext_first_entries::text(std::string_view padded) const {
    auto it = by_field_.find(std::string(padded.substr(0, padded.find('\0'))));
    return it == by_field_.end() ? nullptr : &it->second.text;
}

const std::string *ext_first_entries::text_of_file(std::string_view name) const {
    name = name.substr(0, name.find('\0'));
    const first *best = nullptr;
    if (auto it = by_field_.find(std::string(name)); it != by_field_.end()) best = &it->second;
    // An exact match may lie behind one that differs only in its form: exact at order 3 and padded
    // at order 1 gives the padded one, as a walk from the front would. The pointer returned lives
    // as long as this object.
    if (plain_dos_name(name))
        if (auto it = by_padded_.find(padded_form(name)); it != by_padded_.end() && (!best || it->second.order < best->order))
            best = &it->second;
    return best ? &best->text : nullptr;
}
