// The BBS's records as byte images of their exact size, with typed
// accessors. Every byte that the program does not interpret survives any
// copy of a record and any rewrite of it. String getters return views into
// the image (valid while the record lives), bounded by the field's slot.
#pragma once

#include "app/bbsdata/bytes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// One archiver of the configuration: 100 bytes.
struct archiver_entry {
    static constexpr std::size_t image_size = 100;
    // Each field is an offset and a width in bytes. The three here lie end to end, 0 to 36, 36 to
    // 68 and 68 to 100, so widening one means moving those after it.
    struct fields {
        static constexpr field extension{0, 36};
        static constexpr field extract_command{36, 32};
        static constexpr field list_command{68, 32};
    };
    std::array<unsigned char, image_size> bytes{};

    // The view points into bytes, so a later change to the same field shows through an earlier
    // view; copy the text first if it must outlast the change.
    std::string_view extension() const { return get_str(bytes.data(), fields::extension); }
    std::string_view extract_command() const { return get_str(bytes.data(), fields::extract_command); }
    std::string_view list_command() const { return get_str(bytes.data(), fields::list_command); }
    void set_extension(std::string_view s) { set_str(bytes.data(), fields::extension, s); }
    void set_extract_command(std::string_view s) { set_str(bytes.data(), fields::extract_command, s); }
    void set_list_command(std::string_view s) { set_str(bytes.data(), fields::list_command, s); }
};

// The image of CONFIG.DAT: its first 5660 bytes. The strings whose slot
// width the program does not know are bounded by the next field it uses.
struct config_record {
    static constexpr std::size_t image_size = 5660;
    static constexpr std::size_t archiver_offset = 4811;
    static constexpr int archiver_count = 4;
    struct fields {
        static constexpr field datadir{204, 81};
        static constexpr field default_path{285, 81};
        static constexpr field temp_dir{367, 772 - 367};
        static constexpr field bbs_name{772, 836 - 772};
        static constexpr field sysop_name{836, 954 - 836};
        static constexpr field system_number{954, 2};
        // How many areas of dirs.dat the BBS reads; areas beyond are never
        // shown by it.
        static constexpr field max_dirs{5632, 2};
    };
    std::array<unsigned char, image_size> bytes{};

    std::string_view datadir() const { return get_str(bytes.data(), fields::datadir); }
    std::string_view default_path() const { return get_str(bytes.data(), fields::default_path); }
    std::string_view temp_dir() const { return get_str(bytes.data(), fields::temp_dir); }
    std::string_view bbs_name() const { return get_str(bytes.data(), fields::bbs_name); }
    std::string_view sysop_name() const { return get_str(bytes.data(), fields::sysop_name); }
    std::uint16_t system_number() const { return get_u16(bytes.data(), fields::system_number); }
    archiver_entry archiver(int i) const;
    // The BBS's limit on areas, when the configuration gives one: a
    // CONFIG.DAT too short to hold the field reads as 0 there (the image is
    // zero-filled), and 0 sets no limit.
    std::optional<std::uint16_t> max_dirs() const {
        const std::uint16_t v = get_u16(bytes.data(), fields::max_dirs);
        return v ? std::optional<std::uint16_t>(v) : std::nullopt;
    }

    void set_datadir(std::string_view s) { set_str(bytes.data(), fields::datadir, s); }
    void set_default_path(std::string_view s) { set_str(bytes.data(), fields::default_path, s); }
    void set_temp_dir(std::string_view s) { set_str(bytes.data(), fields::temp_dir, s); }
    void set_bbs_name(std::string_view s) { set_str(bytes.data(), fields::bbs_name, s); }
    void set_sysop_name(std::string_view s) { set_str(bytes.data(), fields::sysop_name, s); }
    void set_system_number(std::uint16_t v) { set_u16(bytes.data(), fields::system_number, v); }
    void set_max_dirs(std::uint16_t v) { set_u16(bytes.data(), fields::max_dirs, v); }
    void set_archiver(int i, const archiver_entry &a);
};

// One file area of dirs.dat: 141 bytes.
struct directory_record {
    // An odd size, so in a run of these records the numbers inside cannot be relied on to be
    // aligned. They are reached through byte helpers instead of integer members, which could also
    // bring in padding.
    static constexpr std::size_t image_size = 141;
    struct fields {
        static constexpr field name{0, 41};
        static constexpr field filename{41, 9};
        static constexpr field path{50, 81};
        static constexpr field dsl{131, 1};
        static constexpr field min_age{132, 1};
        static constexpr field dar{133, 2};
        static constexpr field max_files{135, 2};
        static constexpr field mask{137, 2};
        static constexpr field dir_type{139, 2};
    };
    std::array<unsigned char, image_size> bytes{};

    std::string_view name() const { return get_str(bytes.data(), fields::name); }
    std::string_view filename() const { return get_str(bytes.data(), fields::filename); }
    std::string_view path() const { return get_str(bytes.data(), fields::path); }
    std::uint8_t dsl() const { return bytes[fields::dsl.offset]; }
    std::uint8_t min_age() const { return bytes[fields::min_age.offset]; }
    std::uint16_t dar() const { return get_u16(bytes.data(), fields::dar); }
    // The stored 16 bits are reread as signed, so 0xFFFF comes back as -1; the setter casts the
    // other way and stores the same bits.
    std::int16_t max_files() const { return static_cast<std::int16_t>(get_u16(bytes.data(), fields::max_files)); }
    std::uint16_t mask() const { return get_u16(bytes.data(), fields::mask); }
    std::int16_t dir_type() const { return static_cast<std::int16_t>(get_u16(bytes.data(), fields::dir_type)); }

    void set_name(std::string_view s) { set_str(bytes.data(), fields::name, s); }
    void set_filename(std::string_view s) { set_str(bytes.data(), fields::filename, s); }
    void set_path(std::string_view s) { set_str(bytes.data(), fields::path, s); }
    void set_dsl(std::uint8_t v) { bytes[fields::dsl.offset] = v; }
    void set_min_age(std::uint8_t v) { bytes[fields::min_age.offset] = v; }
    void set_dar(std::uint16_t v) { set_u16(bytes.data(), fields::dar, v); }
    void set_max_files(std::int16_t v) { set_u16(bytes.data(), fields::max_files, static_cast<std::uint16_t>(v)); }
    void set_mask(std::uint16_t v) { set_u16(bytes.data(), fields::mask, v); }
    void set_dir_type(std::int16_t v) { set_u16(bytes.data(), fields::dir_type, static_cast<std::uint16_t>(v)); }
};

// Size of one record of an area's .dir file, header or file record.
constexpr std::size_t dir_record_size = 144;

// Record 0 of an area's .dir file. The BBS keeps "|MARKER|" in its name
// field (it rewrites a header without it), the newest upload time of the
// area at offset 136 (its new-file scan passes over an area whose time is
// older than the caller's last scan) and the count at 140. The bytes the
// program does not change are carried unchanged.
struct dir_header {
    static constexpr std::size_t image_size = dir_record_size;
    static constexpr std::string_view marker = "|MARKER|";
    struct fields {
        static constexpr field name{0, 13};
        static constexpr field upload_time{136, 4};
        static constexpr field file_count{140, 4};
    };
    std::array<unsigned char, image_size> bytes{};

    // The header the BBS writes for a new area: the marker, NULs, the
    // upload time and the count; every other byte 0.
    static dir_header fresh(std::uint32_t upload_time, std::uint32_t count = 0) {
        dir_header h;
        set_str(h.bytes.data(), fields::name, marker);
        h.set_upload_time(upload_time);
        h.set_file_count(count);
        return h;
    }

    std::string_view name() const { return get_str(bytes.data(), fields::name); }
    bool has_marker() const { return name() == marker; }
    std::uint32_t upload_time() const { return get_u32(bytes.data(), fields::upload_time); }
    std::uint32_t file_count() const { return get_u32(bytes.data(), fields::file_count); }
    // The number of records to read: the count's low 16 bits.
    std::uint16_t record_count() const { return static_cast<std::uint16_t>(file_count()); }
    void set_upload_time(std::uint32_t v) { set_u32(bytes.data(), fields::upload_time, v); }
    // An arriving record's upload time, when it is later than the area's.
    void raise_upload_time(std::uint32_t v) {
        if (v > upload_time()) set_upload_time(v);
    }
    void set_file_count(std::uint32_t v) { set_u32(bytes.data(), fields::file_count, v); }
};

// Records 1..file_count of an area's .dir file.
struct file_record {
    static constexpr std::size_t image_size = dir_record_size;
    struct fields {
        static constexpr field filename{0, 13};
        static constexpr field description{13, 59};
        static constexpr field date{72, 9};
        // At most 36 characters and a NUL: the file's own date follows.
        static constexpr field uploader{81, 37};
        // The date the file itself carries ("MM/DD/YY"), and a type byte;
        // neither is interpreted here (an upload writes zeros).
        static constexpr field file_date{118, 9};
        static constexpr field file_type{127, 1};
        static constexpr field times_downloaded{128, 2};
        // The user who owns the record, by the number of their system and
        // their user number there; not interpreted (an upload writes 0 and 1).
        static constexpr field owner_system{130, 2};
        static constexpr field owner_user{132, 2};
        static constexpr field flags{134, 2};
        static constexpr field upload_time{136, 4};
        static constexpr field size{140, 4};
    };
    std::array<unsigned char, image_size> bytes{};

    std::string_view filename() const { return get_str(bytes.data(), fields::filename); }
    std::string_view description() const { return get_str(bytes.data(), fields::description); }
    std::string_view date() const { return get_str(bytes.data(), fields::date); }
    std::string_view uploader() const { return get_str(bytes.data(), fields::uploader); }
    std::string_view file_date() const { return get_str(bytes.data(), fields::file_date); }
    std::uint8_t file_type() const { return bytes[fields::file_type.offset]; }
    std::uint16_t times_downloaded() const { return get_u16(bytes.data(), fields::times_downloaded); }
    std::uint16_t owner_system() const { return get_u16(bytes.data(), fields::owner_system); }
    std::uint16_t owner_user() const { return get_u16(bytes.data(), fields::owner_user); }
    std::uint16_t flags() const { return get_u16(bytes.data(), fields::flags); }
    std::uint32_t upload_time() const { return get_u32(bytes.data(), fields::upload_time); }
    std::uint32_t size() const { return get_u32(bytes.data(), fields::size); }

    void set_filename(std::string_view s) { set_str(bytes.data(), fields::filename, s); }
    void set_description(std::string_view s) { set_str(bytes.data(), fields::description, s); }
    void set_date(std::string_view s) { set_str(bytes.data(), fields::date, s); }
    void set_uploader(std::string_view s) { set_str(bytes.data(), fields::uploader, s); }
    void set_file_date(std::string_view s) { set_str(bytes.data(), fields::file_date, s); }
    void set_file_type(std::uint8_t v) { bytes[fields::file_type.offset] = v; }
    void set_times_downloaded(std::uint16_t v) { set_u16(bytes.data(), fields::times_downloaded, v); }
    void set_owner_system(std::uint16_t v) { set_u16(bytes.data(), fields::owner_system, v); }
    void set_owner_user(std::uint16_t v) { set_u16(bytes.data(), fields::owner_user, v); }
    void set_flags(std::uint16_t v) { set_u16(bytes.data(), fields::flags, v); }
    void set_upload_time(std::uint32_t v) { set_u32(bytes.data(), fields::upload_time, v); }
    void set_size(std::uint32_t v) { set_u32(bytes.data(), fields::size, v); }

    // The bits of flags that say the record has an extended description: the
    // BBS's own (0x0800), and 0x8000, which files written by earlier versions
    // of this program carry. Either one counts; saving sets the BBS's bit and
    // clears the old one, deleting clears both, and every other bit of the
    // word stays as it is.
    static constexpr std::uint16_t extended_description_bit = 0x0800;
    static constexpr std::uint16_t old_extended_description_bit = 0x8000;
    bool has_extended_description() const {
        return (flags() & (extended_description_bit | old_extended_description_bit)) != 0;
    }
    void set_extended_description(bool on) {
        const auto kept = static_cast<std::uint16_t>(flags() & ~(extended_description_bit | old_extended_description_bit));
        set_flags(static_cast<std::uint16_t>(kept | (on ? extended_description_bit : 0)));
    }
};

static_assert(sizeof(archiver_entry) == 100 && sizeof(config_record) == 5660 && sizeof(directory_record) == 141 &&
              sizeof(dir_header) == 144 && sizeof(file_record) == 144);
static_assert(archiver_entry::fields::list_command.end() == archiver_entry::image_size &&
              config_record::fields::system_number.end() <= config_record::archiver_offset &&
              config_record::archiver_offset + config_record::archiver_count * archiver_entry::image_size <=
                  config_record::fields::max_dirs.offset &&
              config_record::fields::max_dirs.end() <= config_record::image_size &&
              directory_record::fields::dir_type.end() == directory_record::image_size &&
              dir_header::fields::file_count.end() == dir_header::image_size &&
              file_record::fields::uploader.end() == file_record::fields::file_date.offset &&
              file_record::fields::file_date.end() == file_record::fields::file_type.offset &&
              file_record::fields::file_type.end() == file_record::fields::times_downloaded.offset &&
              file_record::fields::size.end() == file_record::image_size);
