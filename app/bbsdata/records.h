// The BBS's records as byte images of their exact size, with typed
// accessors. Every byte that the program does not interpret survives any
// copy of a record and any rewrite of it. String getters return views into
// the image (valid while the record lives), bounded by the field's slot.
#pragma once

#include "app/bbsdata/bytes.h"

#include <array>
#include <cstdint>
#include <string_view>

// One archiver of the configuration: 100 bytes.
struct archiver_entry {
    static constexpr std::size_t image_size = 100;
    std::array<unsigned char, image_size> bytes{};

    std::string_view extension() const { return get_str(&bytes[0], 36); }
    std::string_view extract_command() const { return get_str(&bytes[36], 32); }
    std::string_view list_command() const { return get_str(&bytes[68], 32); }
    void set_extension(std::string_view s) { set_str(&bytes[0], 36, s); }
    void set_extract_command(std::string_view s) { set_str(&bytes[36], 32, s); }
    void set_list_command(std::string_view s) { set_str(&bytes[68], 32, s); }
};

// The image of CONFIG.DAT: its first 5660 bytes. The strings whose slot
// width the program does not know are bounded by the next field it uses.
struct config_record {
    static constexpr std::size_t image_size = 5660;
    static constexpr std::size_t archiver_offset = 4811;
    static constexpr int archiver_count = 4;
    std::array<unsigned char, image_size> bytes{};

    std::string_view datadir() const { return get_str(&bytes[204], 81); }
    std::string_view default_path() const { return get_str(&bytes[285], 81); }
    std::string_view temp_dir() const { return get_str(&bytes[367], 772 - 367); }
    std::string_view bbs_name() const { return get_str(&bytes[772], 836 - 772); }
    std::string_view sysop_name() const { return get_str(&bytes[836], 954 - 836); }
    std::uint16_t system_number() const { return get_u16(&bytes[954]); }
    archiver_entry archiver(int i) const;

    void set_datadir(std::string_view s) { set_str(&bytes[204], 81, s); }
    void set_default_path(std::string_view s) { set_str(&bytes[285], 81, s); }
    void set_temp_dir(std::string_view s) { set_str(&bytes[367], 772 - 367, s); }
    void set_bbs_name(std::string_view s) { set_str(&bytes[772], 836 - 772, s); }
    void set_sysop_name(std::string_view s) { set_str(&bytes[836], 954 - 836, s); }
    void set_system_number(std::uint16_t v) { set_u16(&bytes[954], v); }
    void set_archiver(int i, const archiver_entry &a);
};

// One file area of dirs.dat: 141 bytes.
struct directory_record {
    static constexpr std::size_t image_size = 141;
    std::array<unsigned char, image_size> bytes{};

    std::string_view name() const { return get_str(&bytes[0], 41); }
    std::string_view filename() const { return get_str(&bytes[41], 9); }
    std::string_view path() const { return get_str(&bytes[50], 81); }
    std::uint8_t dsl() const { return bytes[131]; }
    std::uint8_t min_age() const { return bytes[132]; }
    std::uint16_t dar() const { return get_u16(&bytes[133]); }
    std::int16_t max_files() const { return static_cast<std::int16_t>(get_u16(&bytes[135])); }
    std::uint16_t mask() const { return get_u16(&bytes[137]); }
    std::int16_t dir_type() const { return static_cast<std::int16_t>(get_u16(&bytes[139])); }

    void set_name(std::string_view s) { set_str(&bytes[0], 41, s); }
    void set_filename(std::string_view s) { set_str(&bytes[41], 9, s); }
    void set_path(std::string_view s) { set_str(&bytes[50], 81, s); }
    void set_dsl(std::uint8_t v) { bytes[131] = v; }
    void set_min_age(std::uint8_t v) { bytes[132] = v; }
    void set_dar(std::uint16_t v) { set_u16(&bytes[133], v); }
    void set_max_files(std::int16_t v) { set_u16(&bytes[135], static_cast<std::uint16_t>(v)); }
    void set_mask(std::uint16_t v) { set_u16(&bytes[137], v); }
    void set_dir_type(std::int16_t v) { set_u16(&bytes[139], static_cast<std::uint16_t>(v)); }
};

// Size of one record of an area's .dir file, header or file record.
constexpr std::size_t dir_record_size = 144;

// Record 0 of an area's .dir file. Only file_count is interpreted; bytes
// 0..139 are carried unchanged.
struct dir_header {
    static constexpr std::size_t image_size = dir_record_size;
    std::array<unsigned char, image_size> bytes{};

    std::uint32_t file_count() const { return get_u32(&bytes[140]); }
    // The number of records to read: the count's low 16 bits.
    std::uint16_t record_count() const { return static_cast<std::uint16_t>(file_count()); }
    void set_file_count(std::uint32_t v) { set_u32(&bytes[140], v); }
};

// Bit 15 of file_record::flags: an extended description exists.
constexpr std::uint16_t flag_extended_description = 0x8000;

// Records 1..file_count of an area's .dir file.
struct file_record {
    static constexpr std::size_t image_size = dir_record_size;
    std::array<unsigned char, image_size> bytes{};

    std::string_view filename() const { return get_str(&bytes[0], 13); }
    std::string_view description() const { return get_str(&bytes[13], 59); }
    std::string_view date() const { return get_str(&bytes[72], 9); }
    std::string_view uploader() const { return get_str(&bytes[81], 47); }
    std::uint16_t times_downloaded() const { return get_u16(&bytes[128]); }
    std::uint16_t word_130() const { return get_u16(&bytes[130]); }  // not interpreted
    std::uint16_t word_132() const { return get_u16(&bytes[132]); }  // not interpreted
    std::uint16_t flags() const { return get_u16(&bytes[134]); }
    std::uint32_t upload_time() const { return get_u32(&bytes[136]); }
    std::uint32_t size() const { return get_u32(&bytes[140]); }

    void set_filename(std::string_view s) { set_str(&bytes[0], 13, s); }
    void set_description(std::string_view s) { set_str(&bytes[13], 59, s); }
    void set_date(std::string_view s) { set_str(&bytes[72], 9, s); }
    void set_uploader(std::string_view s) { set_str(&bytes[81], 47, s); }
    void set_times_downloaded(std::uint16_t v) { set_u16(&bytes[128], v); }
    void set_word_130(std::uint16_t v) { set_u16(&bytes[130], v); }
    void set_word_132(std::uint16_t v) { set_u16(&bytes[132], v); }
    void set_flags(std::uint16_t v) { set_u16(&bytes[134], v); }
    void set_upload_time(std::uint32_t v) { set_u32(&bytes[136], v); }
    void set_size(std::uint32_t v) { set_u32(&bytes[140], v); }
};

static_assert(sizeof(archiver_entry) == 100 && sizeof(config_record) == 5660 && sizeof(directory_record) == 141 &&
              sizeof(dir_header) == 144 && sizeof(file_record) == 144);
