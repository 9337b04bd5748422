// The report texts of the description search, the file find and the
// new-file scan, written from a BBS on disk.
#include "tests/fileops/search_bbs.h"

#include "app/fileops/new_files.h"
#include "app/fileops/search.h"
#include "platform/temp_stream.h"

namespace {

// Builds a small BBS on disk for each test, lets the report writers print into a temporary stream
// and compares the text that was written. The search report runs in two modes, by words in the
// description and by file name mask; the new-files report takes a time limit instead. All of them
// put a heading over each area whose .dir file can be read, even when nothing in it matches. Whole
// reports are compared in most places, so blank lines and column widths count too.
const std::string rule36(36, '=');
// One blank and 42 signs; the rows of the new-files report begin with a blank as well.
const std::string rule42 = std::string(1, ' ').append(42, '=');

// The entries cover the special cases: "zip" in three spellings, percent signs in a description,
// an area without a .dir file, one without records, and BZIP.TXT, which has the word in its name
// only.
std::vector<fixture_area> search_fixture() {
    return {
        {"Utilities", "UTILS", 0,
         {{"PKZIP.EXE", "Packs files with ZIP"},
          {"UNZIP.EXE", "unzip tool"},
          {"ARC.ZIP", "Old archiver, Zip packed"},
          {"ABC.DOC", "Doc file %s %n", 1000, false}}},
        {"Unreadable", "GONE", 0, {}, fixture_dir::missing},
        {"Nothing Here", "EMPTY", 0, {}},
        {"Games", "GAMES", 0, {{"AXC.ZIP", "Game"}, {"BZIP.TXT", "readme"}}},
    };
}

std::string search_report(const search_bbs &bbs, int16_t mode, const char *what) {
    temp_stream out = open_temp_stream();
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one.
    EXPECT_TRUE(out);
    write_search_report(out.get(), bbs.config, bbs.areas.data(), bbs.count(), mode, what);
    return stream_text(out.get());
}

TEST(SearchReport, MatchingDescriptionsInUpperCaseUnderEveryReadableArea) {
    search_bbs bbs(search_fixture());
    // The lower case "zip" finds "ZIP", "unzip" and "Zip". GONE has no heading, and Games has a
    // heading only, since file names are not searched.
    EXPECT_EQ(search_report(bbs, search_descriptions_mode, "zip"),
              "\nUtilities\n" + rule36 + "\n"
              "PKZIP   .EXE  PACKS FILES WITH ZIP\n"
              "UNZIP   .EXE  UNZIP TOOL\n"
              "ARC     .ZIP  OLD ARCHIVER, ZIP PACKED\n"
              "\nNothing Here\n" + rule36 + "\n"
              "\nGames\n" + rule36 + "\n");
}

TEST(SearchReport, DescriptionTextIsNeverTakenAsAFormat) {
    search_bbs bbs(search_fixture());
    // The signs come out as plain text, in upper case like the rest. Used as a format, %s and %n
    // would read arguments that were never passed.
    EXPECT_NE(search_report(bbs, search_descriptions_mode, "%s").find("ABC     .DOC  DOC FILE %S %N\n"),
              std::string::npos);
}

TEST(FindReport, NamesMatchingTheMaskWithDescriptionsAsStored) {
    search_bbs bbs(search_fixture());
    // The question mark stands for one character, so ARC, ABC and AXC match. Descriptions keep
    // their case in this mode.
    EXPECT_EQ(search_report(bbs, find_by_mask_mode, "A?C.*"),
              "\nUtilities\n" + rule36 + "\n"
              "ARC     .ZIP  Old archiver, Zip packed\n"
              "ABC     .DOC  Doc file %s %n\n"
              "\nNothing Here\n" + rule36 + "\n"
              "\nGames\n" + rule36 + "\n"
              "AXC     .ZIP  Game\n");
    // The line end before the name and the two blanks behind it make sure that each name begins a
    // row of its own.
    const std::string all = search_report(bbs, find_by_mask_mode, "*.*");
    for (const char *name : {"PKZIP   .EXE", "UNZIP   .EXE", "ARC     .ZIP", "ABC     .DOC", "AXC     .ZIP",
                             "BZIP    .TXT"})
        EXPECT_NE(all.find(std::string("\n") + name + "  "), std::string::npos) << name;
    EXPECT_EQ(search_report(bbs, find_by_mask_mode, "*.zip"),
              "\nUtilities\n" + rule36 + "\nARC     .ZIP  Old archiver, Zip packed\n"
              "\nNothing Here\n" + rule36 + "\n\nGames\n" + rule36 + "\nAXC     .ZIP  Game\n");
}

TEST(SearchReport, NoReadableAreaGivesAnEmptyReport) {
    search_bbs bbs({{"Unreadable", "GONE", 0, {}, fixture_dir::missing}});
    // An unreadable area leaves no trace, so the report is empty and not a bare heading.
    EXPECT_EQ(search_report(bbs, find_by_mask_mode, "*.*"), "");
}

TEST(NewFilesReport, FilesUploadedAfterTheLimitWithSizeText) {
    search_bbs bbs({{"New Uploads", "NEWS", 0, {{"HERE.ZIP", "x"}}},
                    {"Unreadable", "GONE", 0, {}, fixture_dir::missing},
                    {"Old Stuff", "OLD", 0, {}}});
    const std::uint32_t limit = start_of_day(pf_date{1996, 5, 10});
    // The times stand close around the limit: exactly at it is too early, one second later is new.
    // 86399 is the last second of that day and 86400 the first of the next.
    bbs.write_dir("NEWS", {make_file_record("AT.ZIP", "uploaded at the limit", "u", 5000, limit),
                           make_file_record("HERE.ZIP", "a second later", "u", 1025, limit + 1),
                           make_file_record("LATE.ZIP", "same day, late, not on disk", "u", 1, limit + 86399),
                           make_file_record("BEFORE.ZIP", "the day before", "u", 1, limit - 1),
                           make_file_record("NEXT.ZIP", "next day %d", "u", 0, limit + 86400)});
    bbs.write_dir("OLD", {make_file_record("OLD.ZIP", "old", "u", 1, limit - 86400 * 30)});
    temp_stream out = open_temp_stream();
    ASSERT_TRUE(out);
    write_new_files_report(out.get(), bbs.config, bbs.areas.data(), bbs.count(), limit);
    // 1025 bytes are one more than 1K and show as 2K. The two files that are not on disk show N/A,
    // but are still listed.
    EXPECT_EQ(stream_text(out.get()),
              rule42 + "\n New Uploads\n" + rule42 + "\n"
              " HERE    .ZIP    2K a second later\n"
              " LATE    .ZIP   N/A same day, late, not on disk\n"
              " NEXT    .ZIP   N/A next day %d\n" +
              rule42 + "\n Old Stuff\n" + rule42 + "\n");
}

TEST(NewFilesReport, UploadTimesCompareUnsigned) {
    search_bbs bbs({{"New Uploads", "NEWS", 0, {}}});
    bbs.write_dir("NEWS", {make_file_record("HIGH.ZIP", "beyond 2038", "u", 1, 0x90000000u)});
    temp_stream out = open_temp_stream();
    ASSERT_TRUE(out);
    // The limit is the highest signed 32-bit value. Taken as signed, 0x90000000 would be negative
    // and the file would seem older than the limit.
    write_new_files_report(out.get(), bbs.config, bbs.areas.data(), bbs.count(), 0x7FFFFFFFu);
    EXPECT_NE(stream_text(out.get()).find("HIGH    .ZIP"), std::string::npos);
}

}  // namespace
