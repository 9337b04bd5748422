// The entries of an area's extended-description file, walked in memory.
//
// The file has no header: entries follow one another, each a 13-byte padded
// name, a 16-bit little-endian length N and N bytes of text. An entry whose
// length is 10,000 or more is damaged. The walk ends at the end of the image;
// fewer than 15 bytes left there are a header cut short, not an entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

constexpr std::size_t ext_header_size = 15;
constexpr std::size_t ext_name_size = 13;
// A length of this or more marks a damaged entry.
constexpr std::uint16_t ext_damaged_length = 10000;

struct ext_entry {
    std::size_t offset = 0;      // of the header in the image
    std::uint16_t length = 0;    // N, as the header says
    std::size_t available = 0;   // text bytes present (less than N when cut short)
    bool damaged() const { return length >= ext_damaged_length; }
    bool cut_short() const { return available < length; }
    // Bytes of the image the entry takes: header and the text present.
    std::size_t extent() const { return ext_header_size + available; }
};

// Every entry of an image, in file order. `tail` receives the number of
// bytes at the end too few for a header.
std::vector<ext_entry> ext_walk(const std::vector<unsigned char> &image, std::size_t *tail = nullptr);

// The entry's name: its name field up to the first NUL.
std::string_view ext_entry_name(const std::vector<unsigned char> &image, const ext_entry &e);

// True when the entry belongs to the padded name: the name fields are equal
// byte for byte up to the NUL.
bool ext_name_matches(const std::vector<unsigned char> &image, const ext_entry &e, std::string_view padded);

// The length of the image up to the end of its last entry that is neither
// cut short nor followed only by a header cut short: where a new entry goes
// so that the walk reaches it.
std::size_t ext_sound_length(const std::vector<unsigned char> &image);

// The 15-byte header for a name and length: the name copied into the name
// field as a C string copy would, the rest of the field zero.
std::vector<unsigned char> ext_make_header(std::string_view padded, std::uint16_t length);

// The text of the first sound entry of the padded name (damaged entries and
// one cut short by the end never match), or nothing.
std::optional<std::string> ext_first_text(const std::vector<unsigned char> &image, std::string_view padded);

// As ext_first_text, an entry taken when its name belongs to the record's
// name by same_stored_name (names.h): the entry "one.zip" is the record
// "ONE     .ZIP"'s and the other way round, as a move matches them.
std::optional<std::string> ext_first_text_of_file(const std::vector<unsigned char> &image, std::string_view name);

// Appends an entry for the padded name behind the last readable entry
// (bytes after it that no walk can read as an entry are dropped, so that
// the new entry can be found).
void ext_append_entry(std::vector<unsigned char> &image, std::string_view padded, const char *text,
                      std::uint16_t length);

// The image without the entries of a name and without what cannot be read as
// an entry (damaged entries, an entry or header cut short by the end); the
// entries that stay keep their order and bytes.
std::vector<unsigned char> ext_image_without(const std::vector<unsigned char> &image, std::string_view padded);

// As ext_image_without, the entries dropped being those whose name belongs to
// the record's name by same_stored_name.
std::vector<unsigned char> ext_image_without_file(const std::vector<unsigned char> &image, std::string_view name);

// The names a run of removals takes out together: each as ext_image_without
// takes it (by its name field) or as ext_image_without_file does (by a
// record's name).
class ext_names {
public:
    void add(std::string_view name, bool of_file);
    bool empty() const { return exact_.empty(); }
    // True when one of the names takes out an entry of this name field.
    bool match(std::string_view entry_name) const;

private:
    std::unordered_set<std::string> exact_;   // name fields up to the NUL
    std::unordered_set<std::string> padded_;  // padded forms of the plain record names
};

// The image that taking out each of the names in turn leaves, in one walk.
std::vector<unsigned char> ext_image_without(const std::vector<unsigned char> &image, const ext_names &names);

// One entry put into an image: its name field and its text.
struct ext_put {
    std::string_view padded;
    std::string_view text;
};

// The image that putting each entry in turn leaves (the name's entries
// taken out, then the entry appended, as ext_image_without and
// ext_append_entry do), in one walk: a name put twice keeps only its last
// entry, where that one goes.
std::vector<unsigned char> ext_image_with_puts(const std::vector<unsigned char> &image, std::span<const ext_put> puts);

// The first sound entry of every name an image holds, found in one walk, for
// many lookups in the same image.
class ext_first_entries {
public:
    explicit ext_first_entries(const std::vector<unsigned char> &image);
    // As ext_first_text and ext_first_text_of_file; null for nothing.
    const std::string *text(std::string_view padded) const;
    const std::string *text_of_file(std::string_view name) const;

private:
    struct first {
        std::size_t order = 0;  // of the entry in the image
        std::string text;
    };
    std::unordered_map<std::string, first> by_field_;   // name field up to the NUL
    std::unordered_map<std::string, first> by_padded_;  // padded form of a plain name field
};
