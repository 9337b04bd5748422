// TIC files in the forms mailers and tossers write: any case and order of
// keywords, CR LF or LF, a Ctrl-Z, long lines, CP437 bytes, repeated Desc
// and blank Ldesc lines; and the TICs that are bad.
#include "app/toss/tic_file.h"

#include <gtest/gtest.h>

namespace {

// TIC texts go to read_tic as strings, and it returns the fields together with one problem code.
// Good texts are compared field by field, including the fields they leave out; bad ones by their
// problem code alone. Single values, values that gather over several lines, and malformed input
// each have their own tests, so a change to line splitting or trimming can show up in more than
// one of them.
TEST(tic_reader, reads_every_form_mailers_write) {
    const std::string long_desc(300, 'x');
    const struct {
        const char *what;
        // Where text follows a Ctrl-Z the literal is split after \x1a, because the F of File and
        // the A of Area are hex digits and would be drawn into the escape.
        std::string bytes;
        std::string area, file, desc;
        // Crc is read as hex, so 00ff is 255, and Size as decimal. An absent line stays nullopt
        // and not 0, since judge_payload treats a Size or Crc of 0 as a real claim.
        std::optional<std::uint32_t> crc;
        std::optional<std::uint64_t> size;
    } cases[] = {
        {"CR LF, Ctrl-Z", "Area NODEDIFF\r\nFile NODEDIFF.Z34\r\nDesc Nodelist diff\r\nCrc 1A2B3C4D\r\nSize 1234\r\n\x1a",
         "NODEDIFF", "NODEDIFF.Z34", "Nodelist diff", 0x1A2B3C4Du, 1234},
        {"LF only, lower-case keys, any order", "crc 00ff\nsize 7\nfile a.zip\narea TAG\n", "TAG", "a.zip", "", 0xFFu, 7},
        {"no Size, upper-case keys", "AREA T\nFILE B.ZIP\nCRC deadbeef\n", "T", "B.ZIP", "", 0xDEADBEEFu, std::nullopt},
        {"two Desc lines continue it", "Area T\nFile C.ZIP\nDesc First part\nDesc second part\n", "T", "C.ZIP",
         "First part second part", std::nullopt, std::nullopt},
        {"a 300-character line", "Area T\nFile D.ZIP\nDesc " + long_desc + "\n", "T", "D.ZIP", long_desc, std::nullopt,
         std::nullopt},
        {"values right-trimmed, blanks after the keyword", "Area   T  \t\r\nFile\tE.ZIP  \r\n", "T", "E.ZIP", "",
         std::nullopt, std::nullopt},
        {"text after a Ctrl-Z is not read", "Area T\nFile F.ZIP\n\x1a" "File G.ZIP\n", "T", "F.ZIP", "", std::nullopt,
         std::nullopt},
        {"unknown keywords passed over", "Area T\nX-Thing 1\nFile H.ZIP\nApp Something\n", "T", "H.ZIP", "",
         std::nullopt, std::nullopt},
        {"the same File twice is one", "Area T\nFile I.ZIP\nFile I.ZIP\n", "T", "I.ZIP", "", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        const tic_reading r = read_tic(c.bytes);
        EXPECT_TRUE(r.ok()) << c.what << ": " << tic_problem_text(r.problem);
        EXPECT_EQ(r.tic.area, c.area) << c.what;
        EXPECT_EQ(r.tic.file, c.file) << c.what;
        EXPECT_EQ(r.tic.desc, c.desc) << c.what;
        EXPECT_EQ(r.tic.crc, c.crc) << c.what;
        EXPECT_EQ(r.tic.size, c.size) << c.what;
    }
}

TEST(tic_reader, keeps_ldesc_lines_and_cp437_bytes_as_they_are) {
    const std::string art = "\xDB\xDB\xB2\xB1\xB0 ANSI \xC9\xCD\xBB";
    const tic_reading r = read_tic("Area ART\r\nFile ART.ZIP\r\nDesc " + art +
                                   "\r\nLdesc   indented\r\nLdesc\r\nLdesc \r\nLdesc " + art +
                                   "\r\nLfile Art Collection 1999.zip\r\nFullname other.zip\r\n");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.tic.desc, art);
    // Just one blank after Ldesc is the separator: of the three before "indented" two survive,
    // which keeps drawings aligned. Ldesc with nothing after it and Ldesc with a single blank both
    // give an empty line. Area and File, by contrast, lose all blanks around the value.
    EXPECT_EQ(r.tic.ldesc, (std::vector<std::string>{"  indented", "", "", art}));
    EXPECT_EQ(r.tic.lfile, "Art Collection 1999.zip");  // the first long name counts
}

// Repeated Path and Seenby lines each add an entry in file order, while a repeated Desc is joined
// with a blank. To keeps the name and the address in one string.
TEST(tic_reader, keeps_the_routing_lines) {
    const tic_reading r = read_tic(
        "Area T\nFile A.ZIP\nOrigin 2:250/1\nFrom 2:250/1\nTo Sysop, 2:250/2\nPw Secret\nReplaces A.*\n"
        "Path 2:250/1 1700000000 Mon Nov 14\nPath 2:250/2 1700000100\nSeenby 2:250/2\nSeenby 2:250/3\n"
        "Sha256 ABCDEF\nDate 1700000000\nMagic NODELIST\n");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.tic.origin, "2:250/1");
    EXPECT_EQ(r.tic.from, "2:250/1");
    EXPECT_EQ(r.tic.to, "Sysop, 2:250/2");
    EXPECT_EQ(r.tic.pw, "Secret");
    EXPECT_EQ(r.tic.replaces, "A.*");
    EXPECT_EQ(r.tic.path.size(), 2u);
    EXPECT_EQ(r.tic.seenby, (std::vector<std::string>{"2:250/2", "2:250/3"}));
    EXPECT_EQ(r.tic.sha256, "ABCDEF");
    EXPECT_EQ(r.tic.magic, "NODELIST");
}

// A keyword with a blank value counts as absent. The area is reported before the file, so an empty
// text, which lacks both, gives no_area, and so does one that starts with Ctrl-Z. Two File lines
// are a problem when they differ; the same name twice is accepted.
TEST(tic_reader, finds_the_tics_that_are_bad) {
    const struct {
        const char *bytes;
        tic_problem problem;
    } cases[] = {
        {"File A.ZIP\nDesc no area\n", tic_problem::no_area},
        {"Area T\nDesc no file\n", tic_problem::no_file},
        {"Area \nFile A.ZIP\n", tic_problem::no_area},
        {"Area T\nFile \n", tic_problem::no_file},
        {"Area T\nFile A.ZIP\nFile B.ZIP\n", tic_problem::two_files},
        {"Area T\nFile A.ZIP\nCrc 12G4\n", tic_problem::bad_number},
        {"Area T\nFile A.ZIP\nCrc 123456789\n", tic_problem::bad_number},  // more than 32 bits
        {"Area T\nFile A.ZIP\nSize -5\n", tic_problem::bad_number},
        {"", tic_problem::no_area},
        {"\x1a" "Area T\nFile A.ZIP\n", tic_problem::no_area},
    };
    for (const auto &c : cases) EXPECT_EQ(read_tic(c.bytes).problem, c.problem) << c.bytes;
    EXPECT_EQ(read_tic("Area T\nFile A.ZIP\nCrc 000000001\n").tic.crc, 1u);  // leading zeros are no digits too many
}

}  // namespace
