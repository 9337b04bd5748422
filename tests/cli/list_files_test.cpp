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

// Compares field by field so that a failure names the case and the entry. The sizes come first
// because the loop indexes got.entries by the expected count; a mismatch there leaves this
// function, and the table goes on with its next case.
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
    // A bar keeps what follows it, blanks included, so "| First line" gives " First line"; without
    // a bar the blanks on both sides go. A quoted name needs its closing quote and at least one
    // character, or its line is rejected. The final Ctrl-Z is neither an entry nor a rejected
    // line.
    const std::vector<read_case> cases = {
        {"name, blanks, description; CR LF and LF", "DOOM.ZIP     The game\r\nQUAKE.ZIP\tAnother one\n",
         {{"DOOM.ZIP", "The game", {}, 1}, {"QUAKE.ZIP", "Another one", {}, 2}}, {}},
        {"continuation lines with and without a bar",
         "GAME.ZIP  A game\r\n             | First line\r\n   second line  \r\n\t|  indented\r\nNEXT.ZIP x\r\n",
         {{"GAME.ZIP", "A game", {" First line", "second line", "  indented"}, 1}, {"NEXT.ZIP", "x", {}, 5}}, {}},
        {"an empty bar line is an empty extended line", "A.ZIP a\r\n             |\r\n             |b\r\n",
         {{"A.ZIP", "a", {"", "b"}, 1}}, {}},
        {"an empty line ends the entry; an orphan continuation is rejected",
         "A.ZIP a\r\n\r\n   | not for A\r\nB.ZIP b\r\n", {{"A.ZIP", "a", {}, 1}, {"B.ZIP", "b", {}, 4}}, {3}},
        {"a continuation before any entry", "  |header\r\nA.ZIP a\r\n", {{"A.ZIP", "a", {}, 2}}, {1}},
        {"quoted names, and a quote never closed", "\"LONG NAME.TXT\"  Has a blank\r\n\"OPEN.TXT broken\r\n\"\" empty\r\n",
         {{"LONG NAME.TXT", "Has a blank", {}, 1}}, {2, 3}},
        {"no description, trailing blanks and a final Ctrl-Z", "ALONE.ZIP   \r\nB.ZIP  b  \t\r\n\x1a",
         {{"ALONE.ZIP", "", {}, 1}, {"B.ZIP", "b", {}, 2}}, {}},
        {"CP437 bytes pass unchanged", "\x82T\x90.ZIP  Caf\x82 \xb0\xdb\xfe\r\n   |\xc9\xcd\xbb\r\n",
         {{"\x82T\x90.ZIP", "Caf\x82 \xb0\xdb\xfe", {"\xc9\xcd\xbb"}, 1}}, {}},
        {"empty input", "", {}, {}},
        {"no final line end", "LAST.ZIP last", {{"LAST.ZIP", "last", {}, 1}}, {}},
    };
    for (const auto &c : cases) expect_read(read_files_bbs(c.bytes), c);
}

TEST(descript_ion_reader, table) {
    const std::vector<read_case> cases = {
        {"name, blank, description", "doom.zip The game\r\nreadme.txt Read me first\n",
         {{"doom.zip", "The game", {}, 1}, {"readme.txt", "Read me first", {}, 2}}, {}},
        {"quoted long name", "\"My Long File.txt\" A long one\r\n", {{"My Long File.txt", "A long one", {}, 1}}, {}},
        {"indented lines have no name; empty lines are skipped",
         "a.zip a\r\n\r\n  b.zip b\r\nc.zip\r\n", {{"a.zip", "a", {}, 1}, {"c.zip", "", {}, 4}}, {3}},
        {"a quote never closed", "\"half.txt text\r\nok.txt ok\r\n", {{"ok.txt", "ok", {}, 2}}, {1}},
        {"CP437 bytes pass unchanged", "\x8e\x99.txt \x84\x94\x81\r\n", {{"\x8e\x99.txt", "\x84\x94\x81", {}, 1}}, {}},
    };
    for (const auto &c : cases) expect_read(read_descript_ion(c.bytes), c);
}

TEST(list_writers, exact_lines) {
    // The name is filled up to 12 characters and one blank follows: the 8 of DOOM.ZIP get 5
    // blanks. A longer name still gets its one blank, and without a description there is no
    // filling at all.
    EXPECT_EQ(files_bbs_entry("DOOM.ZIP", "The game", {}), "DOOM.ZIP     The game\r\n");
    EXPECT_EQ(files_bbs_entry("DOOM.ZIP", "", {}), "DOOM.ZIP\r\n");
    // The empty extended line is written as a lone bar. A bare empty line would end the entry when
    // read back.
    EXPECT_EQ(files_bbs_entry("VERYLONGNAME.TXT", "d", {"x", ""}),
              "VERYLONGNAME.TXT d\r\n             |x\r\n             |\r\n");
    // The quotes count towards the name column: 9 characters, then 4 blanks. Line feeds inside a
    // text become blanks, as they would otherwise start a new line of the list.
    EXPECT_EQ(files_bbs_entry("A B.TXT", "d\nnext", {"a\nb"}), "\"A B.TXT\"    d next\r\n             |a b\r\n");
    EXPECT_EQ(descript_ion_entry("readme.txt", "Read me"), "readme.txt Read me\r\n");
    EXPECT_EQ(descript_ion_entry("long name.txt", ""), "\"long name.txt\"\r\n");
    // Names that no reader could get back are refused.
    EXPECT_EQ(files_bbs_entry("", "d", {}), std::nullopt);
    EXPECT_EQ(files_bbs_entry("A\nB", "d", {}), std::nullopt);
    EXPECT_EQ(descript_ion_entry("a \"b\"", "d"), std::nullopt);
    // A leading quote would be read as the start of a quoted name that is not closed, and the
    // reader rejects such a line.
    EXPECT_EQ(descript_ion_entry("\"a", "d"), std::nullopt);
}

// Entries written one after another and read back: the same names,
// descriptions and extended lines, CP437 and quoted names included.
TEST(list_writers, round_trip_through_the_readers) {
    // Chosen for what the format could lose: leading blanks, an empty line, a text that begins
    // with a bar (written with two, of which the reader takes one away), and a name of exactly 12
    // characters, which leaves just the separating blank.
    const std::vector<list_entry> entries = {
        {"DOOM.ZIP", "The game", {"Line one", " indented", "", "|bar first"}, 0},
        {"A.B", "", {}, 0},
        {"LONG NAME.TXT", "Caf\x82 \xb0\xdb", {"\xc9\xcd\xbb"}, 0},
        {"X", "tab\tinside", {}, 0},
        {"EXACTLY12.TX", "fills the name column", {}, 0},
    };
    std::string files_bbs, descript_ion;
    for (const auto &e : entries) {
        // The writers return an optional, so value() throws and ends the test here if a name is
        // refused.
        files_bbs += files_bbs_entry(e.name, e.description, e.extended).value();
        descript_ion += descript_ion_entry(e.name, e.description).value();
    }
    const list_contents fb = read_files_bbs(files_bbs);
    EXPECT_EQ(fb.entries, entries);
    EXPECT_TRUE(fb.rejected.empty());
    // DESCRIPT.ION carries no extended lines, so the entries cannot be compared whole as above:
    // name and description must match, and extended must be empty.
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
