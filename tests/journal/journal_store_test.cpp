// The journal's manifest: written and read back with every field, file
// paths kept relative to the journal's directory, and a manifest cut short
// or damaged never taken for a complete one.
#include "app/journal/journal_store.h"

#include <gtest/gtest.h>

namespace {

// Builds one entry of awkward values, turns it into manifest text and parses that text back, so a
// field the writer and the parser treat differently shows up as unequal. Both calls take the data
// directory, because file paths are stored relative to it. The second test cuts or alters the text
// and expects the parser to return false.
journal_entry sample() {
    journal_entry e;
    e.time = 1766393743;
    e.bytes = 5368709120ULL;  // beyond 32 bits
    e.operation = "Move Files";
    // The length 19 takes in the literal's own terminating zero after its 18 characters, so the
    // name holds a newline and a NUL byte that must both come back.
    e.areas = {"Area ALPHA", std::string("Caf\x82 100%\nnew line", 19)};
    e.undoes = {3, 5};
    e.files = {
        {"/srv/bbs/DATA/ALPHA.dir", "k1", {true, 720144, 1766393743123456789, 0x0123456789abcdefULL}},
        {"/srv/bbs/FILES/A/ZETA.ZIP", "k2", {}},
        {"/srv/bbs/FILES/B/ZETA.ZIP", "", {true, 70008, 5, 0xffffffffffffffffULL}},
        {"/mnt/other disk/file name.zip", "", {true, 1, 2, 3}},
    };
    return e;
}

TEST(JournalManifest, EveryFieldSurvivesTheRoundTrip) {
    const journal_entry e = sample();
    const std::string text = journal_manifest_text(e, "/srv/bbs/DATA");
    // Seen from /srv/bbs/DATA the file is one level up. The path ends its line, which leaves room
    // for names with blanks.
    EXPECT_NE(text.find(" ../FILES/A/ZETA.ZIP\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("/srv/bbs"), std::string::npos) << "no absolute path of the BBS itself:\n" << text;

    journal_entry back;
    ASSERT_TRUE(journal_parse_manifest(text, "/srv/bbs/DATA", back));
    EXPECT_EQ(back.time, e.time);
    EXPECT_EQ(back.bytes, e.bytes);
    EXPECT_EQ(back.operation, e.operation);
    EXPECT_EQ(back.areas, e.areas);
    EXPECT_EQ(back.undoes, e.undoes);
    ASSERT_EQ(back.files.size(), e.files.size());
    for (std::size_t i = 0; i < e.files.size(); ++i) {
        EXPECT_EQ(back.files[i].path, e.files[i].path);
        EXPECT_EQ(back.files[i].kept, e.files[i].kept);
        EXPECT_EQ(back.files[i].after.present, e.files[i].after.present);
        EXPECT_EQ(back.files[i].after.size, e.files[i].after.size);
        EXPECT_EQ(back.files[i].after.mtime_ns, e.files[i].after.mtime_ns);
        EXPECT_EQ(back.files[i].after.hash, e.files[i].after.hash);
    }

    // The BBS copied elsewhere whole: the journal names the copy's files.
    journal_entry moved;
    ASSERT_TRUE(journal_parse_manifest(text, "/backup/bbs/DATA", moved));
    EXPECT_EQ(moved.files[0].path, "/backup/bbs/DATA/ALPHA.dir");
    EXPECT_EQ(moved.files[1].path, "/backup/bbs/FILES/A/ZETA.ZIP");
}

TEST(JournalManifest, AnIncompleteOrDamagedOneIsRefused) {
    const std::string text = journal_manifest_text(sample(), "/srv/bbs/DATA");
    journal_entry e;
    // A cut of 10 falls inside the header line; the last one drops just four characters, the
    // length of the closing "end" line.
    for (std::size_t cut : {std::size_t(0), std::size_t(10), text.size() / 2, text.size() - 4})
        EXPECT_FALSE(journal_parse_manifest(text.substr(0, cut), "/srv/bbs/DATA", e)) << "cut at " << cut;
    // In order: another version number, text after the end, a letter among the numbers, a file
    // line without its path, an unknown line.
    const std::string damaged[] = {
        "ambrel-journal 2\nend\n",
        text + "end\n",
        "ambrel-journal 1\nfile k1 1 x 2 3 /a\nend\n",
        "ambrel-journal 1\nfile k1 1 2 3 4\nend\n",
        "ambrel-journal 1\nsomething else\nend\n",
    };
    for (const std::string &d : damaged) EXPECT_FALSE(journal_parse_manifest(d, "/srv", e)) << d;
    // Header and end alone are enough, so the refusals above come from the damage and not from
    // absent fields.
    EXPECT_TRUE(journal_parse_manifest("ambrel-journal 1\nend\n", "/srv", e));
}

}  // namespace
