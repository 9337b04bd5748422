/*
 * Turns BBS records into the byte strings of their files and, apart from that, builds small zip
 * archives. The builders work purely in memory and return a string; only write_whole_file touches
 * the disk, so a caller builds first and then writes. Integers that are not already inside a
 * record image go through put16 and put32, which fix the byte order whatever the host's is.
 */
#include "tools/samplebbs/bbs_writer.h"

#include "app/bbsdata/crc32.h"
#include "app/bbsdata/names.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <fstream>

// Replaces an existing file. The stream is closed before it is tested, so a failed final flush
// also returns false, as does a path that cannot be opened.
bool write_whole_file(const std::string &host_path, std::string_view bytes) {
    std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

namespace {
template <typename Record> void append_image(std::string &out, const Record &r) {
    out.append(reinterpret_cast<const char *>(r.bytes.data()), r.bytes.size());
}

// Low byte first; bits above 16 are dropped, so 0x12345 becomes 45 23.
void put16(std::string &out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string &out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

std::string config_bytes(const config_record &config) {
    std::string out;
    append_image(out, config);
    return out;
}

std::string dirs_bytes(const std::vector<directory_record> &areas) {
    std::string out;
    for (const auto &a : areas) append_image(out, a);
    return out;
}

// The header's own count is written as it stands, not checked against records, so a fixture can
// store a count that disagrees.
std::string dir_file_bytes(const dir_header &header, const std::vector<file_record> &records) {
    std::string out;
    append_image(out, header);
    for (const auto &r : records) append_image(out, r);
    return out;
}

std::string ext_entry_bytes(std::string_view padded, std::string_view text) {
    // Name slot of 12 characters and a NUL; a shorter name leaves more NULs.
    std::string out(13, '\0');
    out.replace(0, std::min<std::size_t>(padded.size(), 12), padded.substr(0, 12));
    put16(out, static_cast<std::uint32_t>(text.size()));
    out += text;
    return out;
}

std::string record_date_text(std::uint32_t clock_seconds) {
    std::time_t t = clock_seconds;
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char buf[48];
    // tm_year counts from 1900, so 2000 is 100 and prints as 00; 820454400 gives 01/01/96.
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100);
    return buf;
}

file_record make_file_record(std::string_view name, std::string_view description, std::string_view uploader,
                             std::uint32_t size, std::uint32_t upload_time, std::uint16_t downloads,
                             std::uint16_t flags) {
    file_record r;
    r.set_filename(padded_form(name));
    r.set_description(description);
    r.set_date(record_date_text(upload_time));
    r.set_uploader(uploader);
    r.bytes[127] = 0;
    r.set_times_downloaded(downloads);
    r.set_owner_system(0);
    r.set_owner_user(1);
    r.set_flags(flags);
    r.set_upload_time(upload_time);
    r.set_size(size);
    return r;
}

std::string stored_zip(const std::vector<std::pair<std::string, std::string>> &members, std::uint32_t dos_time) {
    std::time_t t = dos_time;
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    // DOS time keeps seconds in steps of two: 13:45:31 packs to 0x6DAF, which reads back as
    // 13:45:30.
    std::uint32_t time = static_cast<std::uint32_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    // Years count from 1980: 1 January 1996 is 16, 1, 1, packed as 0x2021.
    std::uint32_t date =
        static_cast<std::uint32_t>(((tm.tm_year + 1900 - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);

    std::string out, central;
    for (const auto &[name, data] : members) {
        // Taken before the local header is appended, since the central entry must point at that
        // header. After a first member with a 5-byte name and 4 bytes of data it is 30 + 5 + 4 =
        // 39.
        std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        std::uint32_t crc = crc32_update(0, data.data(), data.size()), size = static_cast<std::uint32_t>(data.size());
        auto common = [&](std::string &s) {
            put16(s, 10);  // version needed: 1.0
            put16(s, 0);   // flags
            put16(s, 0);   // method: stored
            put16(s, time);
            put16(s, date);
            put32(s, crc);
            put32(s, size);
            // Compressed and uncompressed size are equal for a stored member.
            put32(s, size);
            put16(s, static_cast<std::uint32_t>(name.size()));
            put16(s, 0);  // extra field length
        };
        put32(out, 0x04034b50);
        common(out);
        out += name;
        out += data;

        put32(central, 0x02014b50);
        put16(central, 10);  // made by: DOS, 1.0
        common(central);
        put16(central, 0);  // comment length
        put16(central, 0);  // disk number
        put16(central, 0);  // internal attributes
        put32(central, 0);  // external attributes
        put32(central, offset);
        central += name;
    }
    // Must be read before central is appended; with no members it is 0.
    std::uint32_t central_offset = static_cast<std::uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(members.size()));
    put16(out, static_cast<std::uint32_t>(members.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, central_offset);
    put16(out, 0);
    return out;
}
