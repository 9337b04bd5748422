// File names as the BBS stores them, and the texts that credit an upload.
//
// The padded form: 12 characters and a NUL, the base in upper case padded
// with blanks to 8, ".", the extension padded to 3 ("FILE    .ZIP",
// "README  .   "). A "*" and the rest of its part become "?" ("AB??????.???").
// "        .   ", the blank name, stands for anything that is not a plain
// file name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr std::size_t padded_name_size = 13;  // 12 characters and the NUL
inline constexpr char blank_padded_name[] = "        .   ";

// True when a name, stored or typed, names a file in its own directory and
// nowhere else: 1 to 13 bytes (the stored slot), no "\", "/" or ":" (so no
// directory part and no drive letter), no NUL, no ".." anywhere, and not
// "." alone or dots and blanks only (the blank padded name). Every host path
// built from a record's name is built only when this holds; what the
// operator types as a name or a mask is refused unless it holds.
bool plain_dos_name(std::string_view name);

// The padded form of a name (12 characters, no NUL in the string).
std::string padded_form(std::string_view name);

// A quick test that rules out most names before their padded form is made,
// for looking many stored names up among a few padded ones: may_match is
// true for every name whose padded form is one of those added (and for some
// others). It looks at the first four characters: when none of them is a
// blank, dot, "*" or a character that leaves the directory, they are the
// padded form's first four, upper-cased.
class padded_name_filter {
public:
    void add(std::string_view padded);
    bool may_match(std::string_view name) const;

private:
    static bool lead(std::string_view name, std::uint32_t &key);
    bool everything_ = false;  // the blank name was added: any name may have it
    std::uint64_t bits_[1024] = {};
};

// Replaces the NUL-terminated name in `buf` (at least 13 bytes) by its padded
// form and NUL.
void padded_name(char *buf);

// True when two names have the same padded form (the names stay as they are).
bool same_padded_form(std::string_view a, std::string_view b);

// True when a stored name (an .EXT entry's, say) belongs to a record's
// name: the same bytes up to a NUL, or two plain names of one padded form
// ("one.zip" and "ONE     .ZIP"). A name that is not plain matches only
// itself.
bool same_stored_name(std::string_view stored, std::string_view name);

// As above on two buffers of at least 13 bytes, which are left holding their
// padded names. Returns 1 or 0.
int same_file_name(char *a, char *b);

// A name in proper case: JOHN SMITH -> John Smith, MC-DONALD -> Mc-Donald,
// 3COM -> 3Com. Bytes from 0x80 up are left alone.
std::string proper_name(std::string_view name);

// "<proper name> #<user>", then " @<system>" when the system number is not 0.
std::string uploader_text(std::string_view name, unsigned user_number, std::uint16_t system_number);
