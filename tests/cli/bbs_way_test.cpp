// ambrelutil's changes on a BBS whose files were written the BBS's own way
// (its header with the marker and upload time, 0x0800 flags, the 37-byte
// uploader slot, a lower-case NAME.ext): what the BBS then reads is right,
// and check finds nothing wrong afterwards.
#include "app/cli/area_contents.h"
#include "cli_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// The tests below reckon upload times from these two: GAME.ZIP, the third record of Main, has
// first_upload + 2 * day, and DOC.ZIP, the fourth, has first_upload + 3 * day.
constexpr std::uint32_t day = 86400, first_upload = 820454400u;

// Main: PLAIN, TOOL, GAME (extended), DOC (extended), a day apart; Other:
// X; New: listed, no .dir yet. Every area has room for files.
void bbs_way(const scratch_dir &dir) {
    write_fixture_bbs(dir, "BBS Way",
                      {{"Main",
                        "MAIN",
                        0,
                        {{"PLAIN.ZIP", "plain"},
                         {"TOOL.ZIP", "tool"},
                         {"GAME.ZIP", "game", 1000, true, {}, "Game text\r\n"},
                         {"DOC.ZIP", "doc", 1000, true, {}, "Doc text\r\n"}}},
                       {"Other", "OTHER", 0, {{"X.ZIP", "x"}}},
                       {"New", "NEWUP", 0, {}, fixture_dir::missing}},
                      fixture_way::bbs);
    std::string dirs = read_whole_file(dir / "DATA/dirs.dat");
    // Byte 135 of an area's record sets how many files it has room for. The fixture is patched for
    // its three areas, so that the move into Other and the uploads into Main and New are not
    // refused.
    for (std::size_t n = 0; n < 3; ++n) dirs[n * directory_record::image_size + 135] = 50;
    write_whole_file(dir / "DATA/dirs.dat", dirs);
    distinct_contents(dir);
}

// Copies four bytes out in the host's own order, without needing them aligned. The caller must
// make sure that at + 4 lies within the string. In a .dir file offset 136 is the header's time and
// 140 its record count.
std::uint32_t u32_at(const std::string &b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// The texts of an area's extended descriptions, by padded name, from
// whichever of NAME.ext and NAME.EXT is there.
std::unordered_map<std::string, std::string> ext_of(const scratch_dir &dir, const std::string &area) {
    // The first name that exists wins and the other is not read. With neither there the map is
    // empty, so count() gives 0 while at() throws and fails the test.
    for (const char *ext : {".ext", ".EXT"}) {
        const std::filesystem::path p = dir / ("DATA/" + area + ext);
        if (!std::filesystem::exists(p)) continue;
        const std::string all = read_whole_file(p.string());
        return ext_texts(std::vector<unsigned char>(all.begin(), all.end()));
    }
    return {};
}

// The name must be in its padded form, eight characters, a dot and three, such as "GAME    .ZIP".
// The pointer leads into d.records, so callers keep the dir_contents in a named variable for as
// long as they use the record.
const file_record *record_named(const dir_contents &d, std::string_view padded) {
    for (const file_record &r : d.records)
        if (r.filename() == padded) return &r;
    return nullptr;
}

// What holds after a change of area `area`'s .dir file: its length is the
// count's, and the header's time is the newest record's.
void dir_as_the_bbs_reads_it(const scratch_dir &dir, const std::string &area, std::uint32_t newest) {
    const std::string path = dir / ("DATA/" + area + ".dir");
    const std::string all = read_whole_file(path);
    const dir_contents d = dir_of(path);
    // The header takes the place of one record of 144 bytes, so an area with three records has a
    // file of 4 * 144 = 576 bytes. A longer file would mean that old records were left behind the
    // count.
    EXPECT_EQ(all.size(), (d.count + 1) * 144) << area;
    EXPECT_EQ(all.substr(0, 13), std::string("|MARKER|") + std::string(5, '\0')) << area;
    std::uint32_t latest = 0;
    for (const file_record &r : d.records) latest = std::max(latest, r.upload_time());
    // newest is a floor for the expected time, for a caller that knows it beforehand. With 0 the
    // newest record alone decides.
    EXPECT_EQ(u32_at(all, 136), std::max(latest, newest)) << area;
}

TEST(ambrelutil_bbs_way, every_change_leaves_what_the_bbs_reads_right) {
    struct row {
        const char *what;
        // Runs after the first clean check, not before it: a new file put on disk without a record
        // would itself be a finding there.
        std::function<void(const scratch_dir &)> before;  // may be empty
        std::vector<std::string> args;
        std::function<void(const scratch_dir &)> after;
    } rows[] = {
        {"a move carries the 0x0800 entry", {}, {"move", "1", "GAME.ZIP", "--to", "2"},
         [](const scratch_dir &dir) {
             const dir_contents other = dir_of(dir / "DATA/OTHER.dir");
             const file_record *moved = record_named(other, "GAME    .ZIP");
             ASSERT_TRUE(moved);
             // The mask takes in both bits that mark an extended description, 0x8000 and 0x0800.
             // The moved record must still have the second and must not have gained the first.
             EXPECT_EQ(moved->flags() & 0x8800, 0x0800);
             EXPECT_EQ(ext_of(dir, "OTHER").at("GAME    .ZIP"), "Game text\r\n");
             EXPECT_EQ(ext_of(dir, "MAIN").count("GAME    .ZIP"), 0u);
             EXPECT_EQ(ext_of(dir, "MAIN").at("DOC     .ZIP"), "Doc text\r\n");
             dir_as_the_bbs_reads_it(dir, "OTHER", first_upload + 2 * day);
             EXPECT_EQ(names_of(dir_of(dir / "DATA/MAIN.dir")),
                       (std::vector<std::string>{"PLAIN   .ZIP", "TOOL    .ZIP", "DOC     .ZIP"}));
             EXPECT_EQ(read_whole_file(dir / "DATA/MAIN.dir").size(), 4u * 144);
         }},
        {"a delete removes the 0x0800 entry and shortens the file", {}, {"delete", "1", "DOC.ZIP", "--disk"},
         [](const scratch_dir &dir) {
             EXPECT_EQ(ext_of(dir, "MAIN").count("DOC     .ZIP"), 0u);
             EXPECT_EQ(ext_of(dir, "MAIN").at("GAME    .ZIP"), "Game text\r\n");
             const std::string all = read_whole_file(dir / "DATA/MAIN.dir");
             EXPECT_EQ(all.size(), 4u * 144);
             EXPECT_EQ(u32_at(all, 140), 3u);
             // The deleted DOC.ZIP was the newest record. The header keeps its time of three days
             // after the first upload, although the newest record left, GAME.ZIP, is a day older.
             EXPECT_EQ(u32_at(all, 136), first_upload + 3 * day) << "nothing else of record 0 changes";
         }},
        {"an upload's time is the header's; a 46-character uploader is stored as 36",
         [](const scratch_dir &dir) { write_whole_file(dir / "FILES/MAIN/NEW.ZIP", "new bytes"); },
         {"upload", "1", "--description", "New", "--uploader", std::string(40, 'U') + " #1 @12"},
         [](const scratch_dir &dir) {
             const dir_contents d = dir_of(dir / "DATA/MAIN.dir");
             const file_record *added = record_named(d, "NEW     .ZIP");
             ASSERT_TRUE(added);
             // The uploader given is longer than its slot of 37 bytes, which holds 36 characters
             // and a closing zero. The cut must fall there, and the bytes from 117 to 127, checked
             // next, must stay zero.
             EXPECT_EQ(added->uploader(), std::string(36, 'U'));
             EXPECT_EQ(std::string(added->bytes.begin() + 117, added->bytes.begin() + 128), std::string(11, '\0'));
             EXPECT_EQ(u32_at(read_whole_file(dir / "DATA/MAIN.dir"), 136), added->upload_time());
             dir_as_the_bbs_reads_it(dir, "MAIN", 0);
         }},
        {"a rename moves the file and the entry", {}, {"rename", "1", "GAME.ZIP", "PLAY.ZIP"},
         [](const scratch_dir &dir) {
             EXPECT_TRUE(std::filesystem::exists(dir / "FILES/MAIN/PLAY.ZIP"));
             EXPECT_FALSE(std::filesystem::exists(dir / "FILES/MAIN/GAME.ZIP"));
             const auto ext = ext_of(dir, "MAIN");
             // The entry is found by name, so a rename that changed just the record would leave
             // the text under the old name and the record without its description.
             EXPECT_EQ(ext.at("PLAY    .ZIP"), "Game text\r\n");
             EXPECT_EQ(ext.count("GAME    .ZIP"), 0u);
             EXPECT_TRUE(std::filesystem::exists(dir / "DATA/MAIN.ext")) << "the BBS's own file is the one written";
             EXPECT_FALSE(std::filesystem::exists(dir / "DATA/MAIN.EXT"));
         }},
        {"a new area lists and uploads as empty",
         [](const scratch_dir &dir) {
             // Listing comes first to show that an area without a .dir file is no error and prints
             // nothing to stderr. The file to be uploaded is put in place only then.
             const program_result r = run_util(dir.path(), {"files", "3"});
             EXPECT_EQ(r.status, 0) << r.err;
             EXPECT_EQ(r.err, "");
             write_whole_file(dir / "FILES/NEWUP/FIRST.ZIP", "first bytes");
         },
         {"upload", "3", "--description", "First"},
         [](const scratch_dir &dir) {
             const std::string made = read_whole_file(dir / "DATA/NEWUP.dir");
             ASSERT_EQ(made.size(), 2u * 144);
             EXPECT_EQ(made.substr(0, 136), std::string("|MARKER|") + std::string(128, '\0'));
             // The length 13 is given because the literal holds a zero byte, at which a plain C
             // string would end.
             EXPECT_EQ(made.substr(144, 13), std::string("FIRST   .ZIP\0", 13));
             dir_as_the_bbs_reads_it(dir, "NEWUP", 0);
         }},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        // Each row gets a fresh BBS, so no row sees the changes of another.
        scratch_dir dir;
        bbs_way(dir);
        program_result run = run_util(dir.path(), {"check"});
        ASSERT_EQ(run.status, 0) << "the BBS's own files are clean: " << run.out << run.err;
        if (r.before) r.before(dir);
        run = run_util(dir.path(), r.args);
        // A failure here ends the whole test, as the state it leaves is no use to the checks after
        // it. An ASSERT inside a row's own function only leaves that function, and the loop goes
        // on.
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        r.after(dir);
        run = run_util(dir.path(), {"check"});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find(": no problems\n"), std::string::npos) << run.out;
    }
}

}  // namespace
