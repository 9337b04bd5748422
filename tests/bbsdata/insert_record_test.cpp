// The records a move and an upload insert: a moved record keeps every byte
// but its name, which takes its padded form; an upload's record gets the
// upload fields, its size from the file and its uploader from the
// configuration it is given, and keeps the bytes the texts leave.
#include "app/bbsdata/insert_record.h"
#include "platform/system.h"
#include "tests/fileops/bbs_fixture.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

// The bytes of a record from `from` on.
bytes tail(const file_record &r, std::size_t from) { return bytes(r.bytes.begin() + static_cast<long>(from), r.bytes.end()); }

}  // namespace

TEST(moved_record, keeps_every_byte_but_the_name_which_takes_its_padded_form) {
    struct row {
        const char *stored, *arriving;
    } rows[] = {
        {"tool.zip", "TOOL    .ZIP"},
        {"README", "README  .   "},
        {"TOOL    .ZIP", "TOOL    .ZIP"},
    };
    for (const row &r : rows) {
        const file_record before = make_record(r.stored, "a description", 3);
        const file_record after = moved_record(before);
        EXPECT_EQ(after.filename(), r.arriving) << r.stored;
        EXPECT_EQ(tail(after, file_record::fields::description.offset), tail(before, file_record::fields::description.offset))
            << r.stored;
        // The name's slot past its NUL is as it was.
        const std::size_t end = std::string_view(r.arriving).size() + 1;
        for (std::size_t i = end; i < file_record::fields::filename.end(); ++i)
            EXPECT_EQ(after.bytes[i], before.bytes[i]) << r.stored << " byte " << i;
    }
}

TEST(new_upload_record, has_the_upload_fields_the_files_size_and_the_given_sysop) {
    temp_bbs bbs;
    const directory_record &area = bbs.add_area("UTILS");
    write_text(bbs.download(0) / "tool.zip", std::string(1234, 'x'));
    config_record config = bbs.config;
    config.set_sysop_name("MARY-ANN MCDONALD");
    config.set_system_number(7);

    const file_record base = make_record("XXXXXXXX.XXX", "an old description that is long", 5);
    const std::uint32_t t0 = pf_clock_seconds();
    const file_record r = new_upload_record(config, area, "tool.zip", "New tool", base);
    const std::uint32_t t1 = pf_clock_seconds();

    EXPECT_EQ(r.filename(), "TOOL    .ZIP");
    EXPECT_EQ(r.description(), "New tool");
    EXPECT_EQ(r.uploader(), "Mary-Ann Mcdonald #1 @7");
    EXPECT_EQ(r.size(), 1234u);
    EXPECT_EQ(r.times_downloaded(), 0);
    EXPECT_EQ(r.owner_system(), 0);
    EXPECT_EQ(r.owner_user(), 1);
    EXPECT_EQ(r.flags(), 0);
    // The file's own date and its type byte (118..127) are zeros, whatever
    // the base record held there.
    for (std::size_t i = 118; i < 128; ++i) EXPECT_EQ(r.bytes[i], 0) << "byte " << i;
    EXPECT_GE(r.upload_time(), t0);
    EXPECT_LE(r.upload_time(), t1);
    EXPECT_EQ(r.date(), upload_date_text(r.upload_time()));
    // The description's slot past its NUL keeps the base record's bytes.
    const std::size_t after_text = file_record::fields::description.offset + std::string_view("New tool").size() + 1;
    for (std::size_t i = after_text; i < file_record::fields::description.end(); ++i)
        EXPECT_EQ(r.bytes[i], base.bytes[i]) << "byte " << i;
}

TEST(new_upload_record, a_file_not_there_or_a_name_that_leaves_the_directory_has_size_0) {
    temp_bbs bbs;
    const directory_record &area = bbs.add_area("UTILS");
    write_text(bbs.root / "files" / "OUTSIDE.ZIP", std::string(99, 'x'));
    for (const char *name : {"GONE.ZIP", "..\\OUTSIDE.ZIP"}) {
        const file_record r = new_upload_record(bbs.config, area, name, "d");
        EXPECT_EQ(r.size(), 0u) << name;
        EXPECT_EQ(r.uploader(), "John Smith #1") << name;
    }
}

// The uploader slot holds 36 characters and a NUL: a longer credit (a long
// sysop name with its " #1 @12") is cut there and never reaches the file's
// own date behind it.
TEST(new_upload_record, a_long_uploader_is_cut_at_36_characters) {
    temp_bbs bbs;
    const directory_record &area = bbs.add_area("UTILS");
    config_record config = bbs.config;
    config.set_sysop_name("BARTHOLOMEW ALEXANDER MONTGOMERY-SMYTHE");  // 39 characters
    config.set_system_number(12);
    file_record base;
    base.bytes.fill(0x5A);
    const file_record r = new_upload_record(config, area, "tool.zip", "d", base);
    EXPECT_EQ(r.uploader(), std::string("Bartholomew Alexander Montgomery-Smythe #1 @12").substr(0, 36));
    EXPECT_EQ(r.bytes[81 + 36], 0) << "the NUL at offset 117";
    for (std::size_t i = 118; i < 128; ++i) EXPECT_EQ(r.bytes[i], 0) << "byte " << i;
    EXPECT_EQ(r.file_date(), "");
    EXPECT_EQ(r.file_type(), 0);
}
