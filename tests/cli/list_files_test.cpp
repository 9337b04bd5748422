// The FILES.BBS and DESCRIPT.ION readers on a table of inputs, and the
// writers against them: what is written reads back the same.
#include "app/cli/list_files.h"

#include <gtest/gtest.h>

namespace {

using lines = std::vector<std::string>;

struct read_case {
    const char *what;
    std::string bytes;
    std::vector<list_entry> entries;  // name, description, extended, line
    std::vector<std::size_t> rejected;
};

// The count is asserted before the loop indexes got.entries. A failed ASSERT leaves just this
// helper, so the rest of the table still runs.
void expect_read(const list_contents &got, const read_case &c) {
    ASSERT_EQ(got.entries.size(), c.entries.size()) << c.what;
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
        EXPECT_EQ(got.entries[i].name, c.entries[i].name) << c.what << " entry " << i;
        EXPECT_EQ(got.entries[i].description, c.entries[i].description) << c.what << " entry " << i;
        EXPECT_EQ(got.entries[i].extended, c.entries[i].extended) << c.what << " entry " << i;
        EXPECT_EQ(got.entries[i].line, c.entries[i].line) << c.what << " entry " << i;
    }
    EXPECT_EQ(got.rejected, c.rejected) << c.what;
}

TEST(files_bbs_reader, table) {
    // Text after a bar keeps its leading blanks, while a continuation without a bar loses the
    // blanks at both ends: "| First line" gives " First line", "   second line  " gives "second
    // line". A lone bar is an empty extended line, but an empty line closes the entry, so a
    // continuation after it belongs to nobody and is rejected. A quoted name must be closed and
    // not empty. The final Ctrl-Z is the DOS end-of-file mark and makes no entry.
    const std::vector<read_case> cases = {
        {"name, blanks, description; CR LF and LF", "DOOM.ZIP     The game\r\nQUAKE.ZIP\tAnother one\n",
         {{"DOOM.ZIP", "The game", {}, 1, {}}, {"QUAKE.ZIP", "Another one", {}, 2, {}}}, {}},
        {"continuation lines with and without a bar",
         "GAME.ZIP  A game\r\n             | First line\r\n   second line  \r\n\t|  indented\r\nNEXT.ZIP x\r\n",
         {{"GAME.ZIP", "A game", {" First line", "second line", "  indented"}, 1, {}}, {"NEXT.ZIP", "x", {}, 5, {}}}, {}},
        {"an empty bar line is an empty extended line", "A.ZIP a\r\n             |\r\n             |b\r\n",
         {{"A.ZIP", "a", {"", "b"}, 1, {}}}, {}},
        {"an empty line ends the entry; an orphan continuation is rejected",
         "A.ZIP a\r\n\r\n   | not for A\r\nB.ZIP b\r\n", {{"A.ZIP", "a", {}, 1, {}}, {"B.ZIP", "b", {}, 4, {}}}, {3}},
        {"a continuation before any entry", "  |header\r\nA.ZIP a\r\n", {{"A.ZIP", "a", {}, 2, {}}}, {1}},
        {"quoted names, and a quote never closed", "\"LONG NAME.TXT\"  Has a blank\r\n\"OPEN.TXT broken\r\n\"\" empty\r\n",
         {{"LONG NAME.TXT", "Has a blank", {}, 1, {}}}, {2, 3}},
        {"no description, trailing blanks and a final Ctrl-Z", "ALONE.ZIP   \r\nB.ZIP  b  \t\r\n\x1a",
         {{"ALONE.ZIP", "", {}, 1, {}}, {"B.ZIP", "b", {}, 2, {}}}, {}},
        {"CP437 bytes pass unchanged", "\x82T\x90.ZIP  Caf\x82 \xb0\xdb\xfe\r\n   |\xc9\xcd\xbb\r\n",
         {{"\x82T\x90.ZIP", "Caf\x82 \xb0\xdb\xfe", {"\xc9\xcd\xbb"}, 1, {}}}, {}},
        {"empty input", "", {}, {}},
        {"no final line end", "LAST.ZIP last", {{"LAST.ZIP", "last", {}, 1, {}}}, {}},
    };
    for (const auto &c : cases) expect_read(read_files_bbs(c.bytes), c);
}

TEST(descript_ion_reader, table) {
    const std::vector<read_case> cases = {
        {"name, blank, description", "doom.zip The game\r\nreadme.txt Read me first\n",
         {{"doom.zip", "The game", {}, 1, {}}, {"readme.txt", "Read me first", {}, 2, {}}}, {}},
        {"quoted long name", "\"My Long File.txt\" A long one\r\n", {{"My Long File.txt", "A long one", {}, 1, {}}}, {}},
        {"indented lines have no name; empty lines are skipped",
         "a.zip a\r\n\r\n  b.zip b\r\nc.zip\r\n", {{"a.zip", "a", {}, 1, {}}, {"c.zip", "", {}, 4, {}}}, {3}},
        {"a quote never closed", "\"half.txt text\r\nok.txt ok\r\n", {{"ok.txt", "ok", {}, 2, {}}}, {1}},
        {"CP437 bytes pass unchanged", "\x8e\x99.txt \x84\x94\x81\r\n", {{"\x8e\x99.txt", "\x84\x94\x81", {}, 1, {}}}, {}},
    };
    for (const auto &c : cases) expect_read(read_descript_ion(c.bytes), c);
}

TEST(list_writers, exact_lines) {
    // The description starts after 13 columns: DOOM.ZIP has 8 characters and gets 5 blanks.
    EXPECT_EQ(files_bbs_entry("DOOM.ZIP", "The game", {}), "DOOM.ZIP     The game\r\n");
    EXPECT_EQ(files_bbs_entry("DOOM.ZIP", "", {}), "DOOM.ZIP\r\n");
    // A name of 16 characters runs past the column and gets one blank. An empty extended line is
    // still written with its bar, since a blank line would end the entry when read back.
    EXPECT_EQ(files_bbs_entry("VERYLONGNAME.TXT", "d", {"x", ""}),
              "VERYLONGNAME.TXT d\r\n             |x\r\n             |\r\n");
    // Line feeds become blanks, as a real one would start a new line of the list. The quotes count
    // towards the column: 9 characters and 4 blanks.
    EXPECT_EQ(files_bbs_entry("A B.TXT", "d\nnext", {"a\nb"}), "\"A B.TXT\"    d next\r\n             |a b\r\n");
    EXPECT_EQ(descript_ion_entry("readme.txt", "Read me"), "readme.txt Read me\r\n");
    EXPECT_EQ(descript_ion_entry("long name.txt", ""), "\"long name.txt\"\r\n");
    // Names that no reader could get back are refused.
    EXPECT_EQ(files_bbs_entry("", "d", {}), std::nullopt);
    EXPECT_EQ(files_bbs_entry("A\nB", "d", {}), std::nullopt);
    // The blank calls for quotes around the name, and the quote inside would then end it too
    // early.
    EXPECT_EQ(descript_ion_entry("a \"b\"", "d"), std::nullopt);
    EXPECT_EQ(descript_ion_entry("\"a", "d"), std::nullopt);
}

// Entries written one after another and read back: the same names,
// descriptions and extended lines, CP437 and quoted names included.
TEST(list_writers, round_trip_through_the_readers) {
    // Some of these are easily lost on the way: "|bar first" is written with two bars and just the
    // first is taken off, and EXACTLY12.TX has 12 characters, so one blank must still follow it.
    // line is 0 here while the reader counts from 1, so comparing whole entries holds only if
    // equality leaves the line out.
    const std::vector<list_entry> entries = {
        {"DOOM.ZIP", "The game", {"Line one", " indented", "", "|bar first"}, 0, {}},
        {"A.B", "", {}, 0, {}},
        {"LONG NAME.TXT", "Caf\x82 \xb0\xdb", {"\xc9\xcd\xbb"}, 0, {}},
        {"X", "tab\tinside", {}, 0, {}},
        {"EXACTLY12.TX", "fills the name column", {}, 0, {}},
    };
    std::string files_bbs, descript_ion;
    for (const auto &e : entries) {
        // value() throws for a refused name, so an entry that can't be written fails the test
        // instead of dropping out of the lists.
        files_bbs += files_bbs_entry(e.name, e.description, e.extended).value();
        descript_ion += descript_ion_entry(e.name, e.description).value();
    }
    const list_contents fb = read_files_bbs(files_bbs);
    EXPECT_EQ(fb.entries, entries);
    EXPECT_TRUE(fb.rejected.empty());
    const list_contents di = read_descript_ion(descript_ion);
    ASSERT_EQ(di.entries.size(), entries.size());
    EXPECT_TRUE(di.rejected.empty());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(di.entries[i].name, entries[i].name);
        EXPECT_EQ(di.entries[i].description, entries[i].description);
        EXPECT_TRUE(di.entries[i].extended.empty());
    }
}

}  // namespace

// ---- Real lists: columns before the descriptions, headers and rules ----

namespace {

// For lists with columns between name and description. passed_over holds the numbers of banner,
// heading and rule lines. Rows without options get the default reading; the two values given
// otherwise are the plain reading and the column of --desc-column.
struct column_case {
    const char *what;
    std::string bytes;
    // name, description, date (0: none, else YYYYMMDD), line
    std::vector<std::tuple<std::string, std::string, int, std::size_t>> entries;
    std::vector<std::size_t> passed_over;
    list_read_options options = {};
};

// Packs a date into one number, {1991, 11, 22} into 19911122, so that the tables can write it as
// an int.
int date_number(const std::optional<list_date> &d) { return d ? d->year * 10000 + d->month * 100 + d->day : 0; }

void expect_columns(const list_contents &got, const column_case &c) {
    ASSERT_EQ(got.entries.size(), c.entries.size()) << c.what;
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
        const auto &[name, description, date, line] = c.entries[i];
        EXPECT_EQ(got.entries[i].name, name) << c.what << " entry " << i;
        EXPECT_EQ(got.entries[i].description, description) << c.what << " entry " << i;
        EXPECT_EQ(date_number(got.entries[i].date), date) << c.what << " entry " << i;
        EXPECT_EQ(got.entries[i].line, line) << c.what << " entry " << i;
    }
    EXPECT_EQ(got.passed_over, c.passed_over) << c.what;
}

// A list in the form a BBS's own listing writes: date, time, size in bytes.
const std::string dated_files_bbs =
    "ADDRBOOK.ZIP 12/15/2010 06:34 PM 11258 Bytes Address book for DOS\r\n"
    "BACKUP11.ZIP 12/15/2010 06:35 PM 315899 Bytes Backs up your hard disk\r\n"
    "             | with a second line\r\n"
    "CALC.ZIP     01/02/2011 11:01 AM 7 Bytes Pocket calculator\r\n";

// A sysop's hand-kept list: size, short date, a download count.
const std::string counted_files_bbs =
    "  --- Utilities ---\r\n"
    "EDIT22.ZIP    52144  11-22-91  [ 0]  Small text editor\r\n"
    "ZIPFIX.ZIP   102400  03-04-92  [12]  Repairs damaged archives\r\n"
    "UNDATED.ZIP                          \r\n";

// A PCBoard-style DIR list: banner, column heads, rules, continuation bars.
const std::string pcboard_dir =
    "\xc9\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xbb\r\n"
    "\xba Files \xba\r\n"
    "\xc8\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xbc\r\n"
    "Filename       Size      Date    Description of File Contents\r\n"
    "============ ========  ========  =============================\r\n"
    "PKTOOL.EXE     202574  02-01-93  Archive tool kit\r\n"
    "                                 | version two, with docs\r\n"
    "DOORKIT.ZIP     19822  1993-07-04  Door kit for sysops\r\n"
    "------------ --------  --------  -----------------------------\r\n"
    "Area: Utilities\r\n";

}  // namespace

// Dates are read month first, and the two-digit year 91 becomes 1991. Time of day, size and the
// count in brackets are dropped with the columns. The indented banner of the second list gives no
// entry and is not among the lines passed over.
TEST(list_columns, files_bbs_forms) {
    // Whether a bare number or a date is a column depends on the whole list: two of three entries
    // start with a size in the list of "A.ZIP 315899 First", so it is dropped, but one of four
    // starts with 1995, so that stays in the description. 13/01/93 stays text because there is no
    // month 13. Columns for --desc-column count from 1: the O of "Odd form" is character 29 of its
    // line. Column 3 lies inside LONGNAME.ZIP, so the description starts after the name instead.
    const std::vector<column_case> cases = {
        {"date, time and size in bytes", dated_files_bbs,
         {{"ADDRBOOK.ZIP", "Address book for DOS", 20101215, 1},
          {"BACKUP11.ZIP", "Backs up your hard disk", 20101215, 2},
          {"CALC.ZIP", "Pocket calculator", 20110102, 4}},
         {}},
        {"size, two-digit year, count; a banner and an entry of columns only", counted_files_bbs,
         {{"EDIT22.ZIP", "Small text editor", 19911122, 2},
          {"ZIPFIX.ZIP", "Repairs damaged archives", 19920304, 3},
          {"UNDATED.ZIP", "", 0, 4}},
         {}},
        {"a bare size counts when most entries start with one",
         "A.ZIP 315899 First\r\nB.ZIP 12 Second\r\nC.ZIP Third has none\r\n",
         {{"A.ZIP", "First", 0, 1}, {"B.ZIP", "Second", 0, 2}, {"C.ZIP", "Third has none", 0, 3}},
         {}},
        {"a lone description that starts with a number or a date keeps it",
         "TAX.ZIP 1995 tax tables\r\nOLD.ZIP 11-22-91 release notes\r\nC.ZIP plain\r\nD.ZIP plain too\r\n",
         {{"TAX.ZIP", "1995 tax tables", 0, 1},
          {"OLD.ZIP", "11-22-91 release notes", 0, 2},
          {"C.ZIP", "plain", 0, 3},
          {"D.ZIP", "plain too", 0, 4}},
         {}},
        {"what only looks like a column stays: a bad month, a number glued to a word",
         "A.ZIP 13/01/93 x\r\nB.ZIP 13/45/93 y\r\nC.ZIP 3D engine\r\n",
         {{"A.ZIP", "13/01/93 x", 0, 1}, {"B.ZIP", "13/45/93 y", 0, 2}, {"C.ZIP", "3D engine", 0, 3}},
         {}},
        {"sizes with units and separators",
         "A.ZIP 1,024 KB one\r\nB.ZIP 340K two\r\nC.ZIP 1.2M three\r\n",
         {{"A.ZIP", "one", 0, 1}, {"B.ZIP", "two", 0, 2}, {"C.ZIP", "three", 0, 3}},
         {}},
        {"--desc-column takes the column outright; a date before it is kept",
         "ODD.ZIP    v2   1992/03/04  Odd form\r\nTWO.ZIP    v3   x           Second\r\n",
         {{"ODD.ZIP", "Odd form", 19920304, 1}, {"TWO.ZIP", "Second", 0, 2}},
         {},
         {false, 29}},
        {"--desc-column inside the name starts after it", "LONGNAME.ZIP text\r\n", {{"LONGNAME.ZIP", "text", 0, 1}}, {},
         {false, 3}},
        {"a plain reading keeps every column", dated_files_bbs.substr(0, dated_files_bbs.find('\n') + 1),
         {{"ADDRBOOK.ZIP", "12/15/2010 06:34 PM 11258 Bytes Address book for DOS", 0, 1}},
         {},
         {true, 0}},
    };
    for (const auto &c : cases) expect_columns(read_files_bbs(c.bytes, c.options), c);
}

TEST(list_columns, pcboard_dir_list) {
    const list_contents got = read_files_bbs(pcboard_dir);
    expect_columns(got, {"PCBoard list",
                         pcboard_dir,
                         {{"PKTOOL.EXE", "Archive tool kit", 19930201, 6},
                          {"DOORKIT.ZIP", "Door kit for sysops", 19930704, 8}},
                         {1, 2, 3, 4, 5, 9, 10}});
    EXPECT_EQ(got.entries[0].extended, (lines{" version two, with docs"}));
    EXPECT_EQ(got.rejected, (std::vector<std::size_t>{}));
}

TEST(list_columns, descript_ion_forms) {
    const std::vector<column_case> cases = {
        {"plain descriptions", "readme.txt Read me first\r\nsetup.exe Installs it\r\n",
         {{"readme.txt", "Read me first", 0, 1}, {"setup.exe", "Installs it", 0, 2}}, {}},
        {"a size and a date written by a file manager",
         "tool.zip 52144 1991-11-22 The tool\r\n\"my file.txt\" 10 1992-01-05 A long name\r\n",
         {{"tool.zip", "The tool", 19911122, 1}, {"my file.txt", "A long name", 19920105, 2}}, {}},
        {"a rule line is passed over", "==========\r\na.txt first\r\n", {{"a.txt", "first", 0, 2}}, {1}},
    };
    for (const auto &c : cases) expect_columns(read_descript_ion(c.bytes, c.options), c);
}

TEST(list_columns, record_date_text) {
    // Month, day and the last two digits of the year, each padded to two places; the century is
    // lost, so 2010 becomes 10.
    EXPECT_EQ(record_date_text({1991, 11, 22}), "11/22/91");
    EXPECT_EQ(record_date_text({2010, 1, 5}), "01/05/10");
}
