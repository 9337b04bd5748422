/*
 * Checks that the accessors of the BBS records read and write the right bytes of the raw images. A
 * table of offsets and widths drives one shared check for the string fields, while integers, flag
 * bits and archiver entries are compared with bytes written out by hand. The offsets stand here as
 * plain numbers, so a field that moves in the records fails a test. Bytes next to a field are
 * compared too, since a setter must leave its neighbours alone.
 */
#include "app/bbsdata/records.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// Each string field: where it lies, and its accessors on an image.
template <typename Record> struct string_field {
    const char *name;
    // The width counts the closing NUL: the file name's 13 bytes hold at most 12 characters.
    std::size_t offset, width;
    std::function<std::string_view(const Record &)> get;
    std::function<void(Record &, std::string_view)> set;
};

template <typename Record> void check_string_fields(const std::vector<string_field<Record>> &fields) {
    for (const auto &f : fields) {
        SCOPED_TRACE(f.name);
        Record r;
        // The filler runs from 0xA0 to 0xA6 and has no zero, so a getter that runs past its slot
        // finds no NUL there to stop it.
        for (std::size_t i = 0; i < r.bytes.size(); ++i) r.bytes[i] = static_cast<unsigned char>(0xA0 + i % 7);

        // A slot without a NUL yields exactly its own bytes.
        for (std::size_t i = 0; i < f.width; ++i) r.bytes[f.offset + i] = 'X';
        // A slot that ends with its record has no byte behind it to mark: list_command ends at 68
        // + 32 = 100, the size of an archiver entry.
        if (f.offset + f.width < r.bytes.size()) {
            r.bytes[f.offset + f.width] = 'Y';
        }
        EXPECT_EQ(f.get(r), std::string(f.width, 'X'));

        // Setting stores the text and a NUL, cut so that the NUL fits; the
        // bytes outside the stored text are left alone.
        Record before = r;
        // Two letters and the NUL take three bytes, offset to offset + 2. The rest of the slot
        // keeps its 'X', which is why the loop below leaves out only those three.
        f.set(r, "ab");
        EXPECT_EQ(f.get(r), "ab");
        EXPECT_EQ(r.bytes[f.offset], 'a');
        EXPECT_EQ(r.bytes[f.offset + 2], 0);
        for (std::size_t i = 0; i < r.bytes.size(); ++i) {
            if (i < f.offset || i > f.offset + 2) {
                EXPECT_EQ(r.bytes[i], before.bytes[i]) << "byte " << i;
            }
        }

        // For the file name, 23 characters go in and 12 stay; the NUL lands on byte 12, and byte
        // 13 keeps its 'Y'.
        f.set(r, std::string(f.width + 10, 'Z'));
        EXPECT_EQ(f.get(r), std::string(f.width - 1, 'Z'));
        EXPECT_EQ(r.bytes[f.offset + f.width - 1], 0);
        if (f.offset + f.width < r.bytes.size()) {
            EXPECT_EQ(r.bytes[f.offset + f.width], 'Y');
        }
    }
}

// The field's name serves three times: as the label, as the getter, and with set_ in front as the
// setter. A new row therefore needs accessors named in this way.
#define FIELD(R, n, off, w) \
    string_field<R> { #n, off, w, [](const R &r) { return r.n(); }, [](R &r, std::string_view s) { r.set_##n(s); } }

TEST(record_strings, stay_within_their_slots) {
    // These five slots follow one another without a gap: 13 + 59 = 72, 72 + 9 = 81, 81 + 37 = 118.
    // One byte too many would land in the next field.
    check_string_fields<file_record>({FIELD(file_record, filename, 0, 13), FIELD(file_record, description, 13, 59),
                                      FIELD(file_record, date, 72, 9), FIELD(file_record, uploader, 81, 37),
                                      FIELD(file_record, file_date, 118, 9)});
    check_string_fields<directory_record>({FIELD(directory_record, name, 0, 41),
                                           FIELD(directory_record, filename, 41, 9),
                                           FIELD(directory_record, path, 50, 81)});
    check_string_fields<config_record>({FIELD(config_record, datadir, 204, 81),
                                        FIELD(config_record, default_path, 285, 81),
                                        FIELD(config_record, temp_dir, 367, 405),
                                        FIELD(config_record, bbs_name, 772, 64),
                                        FIELD(config_record, sysop_name, 836, 118)});
    check_string_fields<archiver_entry>({FIELD(archiver_entry, extension, 0, 36),
                                         FIELD(archiver_entry, extract_command, 36, 32),
                                         FIELD(archiver_entry, list_command, 68, 32)});
}

TEST(record_integers, little_endian_at_their_offsets) {
    file_record f;
    f.set_times_downloaded(0x0102);
    f.set_owner_system(0x0304);
    f.set_owner_user(0x0506);
    f.set_flags(0x8000);
    f.set_upload_time(0x0A0B0C0D);
    f.set_size(0xF1F2F3F4);
    // Listed by offset from 128, not in the order of the calls above: four 16-bit values, then the
    // upload time at 136 and the size at 140. Within a value the bytes differ, so a swapped order
    // shows.
    const unsigned char expect[] = {0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x00, 0x80,
                                    0x0D, 0x0C, 0x0B, 0x0A, 0xF4, 0xF3, 0xF2, 0xF1};
    for (std::size_t i = 0; i < sizeof expect; ++i) EXPECT_EQ(f.bytes[128 + i], expect[i]) << "byte " << 128 + i;
    EXPECT_EQ(f.size(), 0xF1F2F3F4u);
    EXPECT_EQ(f.upload_time(), 0x0A0B0C0Du);

    dir_header h;
    // Marks the byte just below the count, which set_file_count must not touch.
    h.bytes[139] = 0x55;
    h.set_file_count(0xFFFF0003u);
    EXPECT_EQ(h.bytes[140], 0x03);
    EXPECT_EQ(h.bytes[143], 0xFF);
    EXPECT_EQ(h.bytes[139], 0x55);
    EXPECT_EQ(h.file_count(), 0xFFFF0003u);
    // file_count() gives the full 32 bits and record_count() only the low 16, so 0xFFFF0003 counts
    // as 3 records.
    EXPECT_EQ(h.record_count(), 3);

    directory_record a;
    a.set_dsl(200);
    a.set_min_age(18);
    a.set_dar(0x8001);
    a.set_max_files(-2);
    a.set_mask(0x000C);
    a.set_dir_type(-1);
    // Starts at 131, where the path slot ends (50 + 81). Two fields of one byte come first, then
    // four of two bytes; -2 is stored as FE FF and -1 as FF FF.
    const unsigned char area_expect[] = {200, 18, 0x01, 0x80, 0xFE, 0xFF, 0x0C, 0x00, 0xFF, 0xFF};
    for (std::size_t i = 0; i < sizeof area_expect; ++i) EXPECT_EQ(a.bytes[131 + i], area_expect[i]);
    // Signed fields have to come back negative and not as 65534 or 65535, while dar is unsigned
    // and keeps its top bit as 0x8001.
    EXPECT_EQ(a.max_files(), -2);
    EXPECT_EQ(a.dir_type(), -1);
    EXPECT_EQ(a.dar(), 0x8001);

    config_record c;
    c.set_system_number(0x1234);
    EXPECT_EQ(c.bytes[954], 0x34);
    EXPECT_EQ(c.bytes[955], 0x12);
}

// The extended-description bit: the BBS's 0x0800, or the 0x8000 of files an
// earlier version wrote; saving sets 0x0800 alone of the two, deleting clears
// both, and the other bits of the word stay.
TEST(record_flags, the_extended_description_is_either_bit_and_the_rest_stays) {
    struct row {
        std::uint16_t flags;
        bool has;
        // For 0x8104, clearing both bits leaves 0x0104, the deleted value; setting 0x0800 on that
        // gives 0x0904, the saved one.
        std::uint16_t saved, deleted;
    } rows[] = {
        {0x0000, false, 0x0800, 0x0000}, {0x0800, true, 0x0800, 0x0000}, {0x8000, true, 0x0800, 0x0000},
        {0x8800, true, 0x0800, 0x0000},  {0x7001, false, 0x7801, 0x7001}, {0x0821, true, 0x0821, 0x0021},
        {0x8104, true, 0x0904, 0x0104},  {0xFFFF, true, 0x7FFF, 0x77FF},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.flags);
        file_record f;
        f.set_flags(r.flags);
        EXPECT_EQ(f.has_extended_description(), r.has);
        // Both copies start from the same flags, so saving and deleting are checked apart from
        // each other.
        file_record saved = f, deleted = f;
        saved.set_extended_description(true);
        deleted.set_extended_description(false);
        EXPECT_EQ(saved.flags(), r.saved);
        EXPECT_EQ(deleted.flags(), r.deleted);
        EXPECT_EQ(saved.bytes[134], r.saved & 0xFF) << "little-endian at offset 134";
        EXPECT_FALSE(deleted.has_extended_description());
        EXPECT_TRUE(saved.has_extended_description());
    }
}

TEST(config_archivers, four_entries_of_100_bytes_from_4811) {
    config_record c;
    // 31 is odd, so the pattern repeats only after 256 bytes, and an entry read from a wrong place
    // nearby does not match.
    for (std::size_t i = 0; i < c.bytes.size(); ++i) c.bytes[i] = static_cast<unsigned char>(i * 31);
    config_record before = c;
    // Entries are numbered from 0: number 2 starts at 4811 + 200 = 5011. The entry is a copy, so a
    // change to it reaches the configuration only through set_archiver.
    archiver_entry a = c.archiver(2);
    for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(a.bytes[i], c.bytes[4811 + 200 + i]);
    a.set_extension("ZIP");
    c.set_archiver(3, a);
    EXPECT_EQ(c.archiver(3).extension(), "ZIP");
    for (std::size_t i = 0; i < c.bytes.size(); ++i) {
        // Entry 3 fills bytes 5111 to 5210; what lies outside must be as it was, entry 2 included,
        // from which the copy came.
        if (i < 5111 || i >= 5211) {
            EXPECT_EQ(c.bytes[i], before.bytes[i]) << "byte " << i;
        }
    }
}

}  // namespace
