// Command templates, plain names, archiver extensions and changing the
// current directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/fileops/command_template.h"
#include "app/fileops/host_names.h"
#include "platform/child.h"
#include "tools/samplebbs/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Checks how command templates become shell command lines and how stored DOS-style names and paths
// become host ones. Most tests are tables: a row goes through the parameterised fixture to one
// test body, and the suite instantiation below that body holds the rows. Expansion is checked
// twice, first as text and then by letting a real shell run the result. Tests that touch the disk
// create the scratch directory before the guards that refer to it, and since locals are destroyed
// in reverse order, the guards end while the directory object still exists.
struct expand_case {
    const char *name;
    const char *command_template;
    // A row that lists fewer than five arguments leaves the remaining slots null.
    const char *args[5];
    const char *expected;
};

class ExpandCommand : public ::testing::TestWithParam<expand_case> {};

TEST_P(ExpandCommand, FillsTheTemplate) {
    const expand_case &c = GetParam();
    // The old text shows that the result replaces the string's contents instead of being appended:
    // the row "%" must end as an empty string.
    std::string out = "left over";
    // Null slots are passed as "", because building a C++ string from a null pointer is undefined.
    expand_command(out, c.command_template, c.args[0] ? c.args[0] : "", c.args[1] ? c.args[1] : "",
                   c.args[2] ? c.args[2] : "", c.args[3] ? c.args[3] : "", c.args[4] ? c.args[4] : "");
    EXPECT_EQ(out, c.expected);
}

// Each filled placeholder becomes one single-quoted word, while an empty argument leaves nothing,
// not even a pair of quotes: "a %1 %2 b" with only f keeps both blanks around the gap. Any other
// percent sign takes the character after it along, so "%%1" loses "%%" and keeps a plain 1. A
// quote inside a name closes the quoted word, adds an escaped quote and opens the word again.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandCommand,
    ::testing::Values(
        expand_case{"list_command", "unzip -l %1", {"/bbs/files/test.zip"}, "unzip -l '/bbs/files/test.zip'"},
        expand_case{"dos_path", "LIST -v %1", {"C:\\FILES\\test.zip"}, "LIST -v 'C:\\FILES\\test.zip'"},
        expand_case{"all_five_in_any_order", "%5%4 %3%2%1", {"a", "b", "c", "d", "e"}, "'e''d' 'c''b''a'"},
        expand_case{"empty_arguments_leave_nothing", "a %1 %2 b", {"f"}, "a 'f'  b"},
        expand_case{"other_characters_after_percent_dropped", "x %0 %6 %a y", {"f"}, "x    y"},
        expand_case{"percent_percent_dropped_together", "%%1", {"f"}, "1"},
        expand_case{"trailing_percent_dropped", "scan 50%", {"f"}, "scan 50"},
        expand_case{"lone_percent", "%", {"f"}, ""},
        expand_case{"no_placeholder", "SCAN /NOMEM *.*", {"f"}, "SCAN /NOMEM *.*"},
        expand_case{"quote_inside_name", "v %1", {"it's.zip"}, "v 'it'\\''s.zip'"}),
    [](const auto &info) { return std::string(info.param.name); });

// The arguments that a hostile name gives a real shell: exactly one, equal to
// the name, and nothing else runs.
class HostileName : public ::testing::TestWithParam<const char *> {};

TEST_P(HostileName, ArrivesAsOneWordAndRunsNothing) {
    scratch_dir dir;
    // The script, its output and "pwned" are all relative names, so a command smuggled in by a
    // name would leave its file where the last check looks.
    cwd_guard here(dir.path());
    // The shell's printf repeats its format for each argument, so args.out holds the argument
    // count and then the arguments, one to a line.
    dir.write("args.sh", "printf '%s\\n' \"$#\" \"$@\" > args.out\n");
    std::string command;
    expand_command(command, "sh args.sh %1", GetParam());
    ASSERT_EQ(pf_run_command(command), 0) << command;
    // The count alone is not enough: an unquoted * could expand to the single name args.sh and
    // still count as one, so the text is compared too.
    EXPECT_EQ(read_whole_file(dir / "args.out"), std::string("1\n") + GetParam() + "\n") << command;
    EXPECT_FALSE(fs::exists(dir / "pwned")) << command;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileName,
                         ::testing::Values("x;touch pwned", "$(touch pwned)", "`touch pwned`", "a'b;touch pwned;'",
                                           "x|touch pwned", "x&&touch pwned", "x > pwned", "a b  c", "*", "-n",
                                           "\"; touch pwned; \"", "x\ntouch pwned", "\\'$HOME"));

struct name_case {
    const char *path;
    const char *plain;
};

class FileNameOf : public ::testing::TestWithParam<name_case> {};

TEST_P(FileNameOf, PlainLowerCaseNameWithoutBlanks) { EXPECT_EQ(file_name_of(GetParam().path), GetParam().plain); }

// Blanks go wherever they stand, but the dot stays even with nothing after it. The byte 8E passes
// through unchanged while ASCII letters are lowered. Its expected literal is split in two because
// the b would otherwise be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(Cases, FileNameOf,
                         ::testing::Values(name_case{"TEST    .ZIP", "test.zip"}, name_case{"README  .   ", "readme."},
                                           name_case{"C:\\FILES\\TEST    .ZIP", "test.zip"},
                                           name_case{"C:TEST.ZIP", "test.zip"}, name_case{"dir/sub/A B.TXT", "ab.txt"},
                                           name_case{"Mixed.Zip", "mixed.zip"}, name_case{"\x8E\x42.ZIP", "\x8E" "b.zip"},
                                           name_case{"C:\\FILES\\", ""}, name_case{"", ""}));

struct serve_case {
    const char *stored;
    const char *configured;
    // When this is false there is nothing to match, and the serves value of the row is not looked
    // at.
    bool has_extension;
    bool serves;
};

class ArchiverServes : public ::testing::TestWithParam<serve_case> {};

TEST_P(ArchiverServes, ExtensionAfterTheLastDotWithoutRegardToCase) {
    const serve_case &c = GetParam();
    archiver_entry entry;
    entry.set_extension(c.configured);
    const auto ext = extension_of(c.stored);
    ASSERT_EQ(ext.has_value(), c.has_extension);
    if (ext) {
        EXPECT_EQ(archiver_serves(entry, *ext), c.serves);
    }
}

// A dot followed only by blanks still counts as having an extension. In A.B.ARC the last dot
// decides, giving ARC and not B.ARC.
INSTANTIATE_TEST_SUITE_P(Cases, ArchiverServes,
                         ::testing::Values(serve_case{"TEST    .ZIP", "zip", true, true},
                                           serve_case{"TEST    .ZIP", "ZIP", true, true},
                                           serve_case{"TEST    .ZIP", "ARC", true, false},
                                           // A two-letter extension keeps its trailing blank.
                                           serve_case{"DOC     .TX ", "TX", true, false},
                                           serve_case{"DOC     .TX ", "tx ", true, true},
                                           serve_case{"README  .   ", "ZIP", true, false},
                                           serve_case{"A.B.ARC", "arc", true, true},
                                           serve_case{"NODOT", "ZIP", false, false}));

struct cd_case {
    const char *name;
    const char *path;
    const char *expected;  // relative to the drive's directory; null: refused
};

class ChangeToDirectory : public ::testing::TestWithParam<cd_case> {};

TEST_P(ChangeToDirectory, MakesTheDirectoryCurrent) {
    const cd_case &c = GetParam();
    scratch_dir dir;
    dir.mkdir("SUB/INNER");
    dir.write("FILE.TXT", "x");
    env_guard drive("AMBREL_DRIVE_C", dir.path().c_str());
    // The Q: row needs a drive without a mapping, whatever the environment of the test run holds.
    env_guard unmapped("AMBREL_DRIVE_Q", nullptr);
    cwd_guard here(dir.path());
    const bool changed = change_to_directory(c.path);
    if (!c.expected) {
        EXPECT_FALSE(changed);
        // A refused change must also leave the current directory where it was.
        EXPECT_EQ(fs::current_path(), fs::path(dir.path()));
        return;
    }
    EXPECT_TRUE(changed);
    const std::string rel = c.expected;
    // Paths compare by their text, without resolving them, so "." has to become the directory
    // itself: a path ending in "/." would not equal the current path.
    const fs::path expected = rel == "/" ? fs::path("/") : rel == "." ? fs::path(dir.path()) : fs::path(dir / rel);
    EXPECT_EQ(fs::current_path(), expected);
}

// Lower-case input has to find the upper-case directories on disk, and a lone backslash means the
// host's root, not that of drive C.
INSTANTIATE_TEST_SUITE_P(Cases, ChangeToDirectory,
                         ::testing::Values(cd_case{"trailing_separator", "C:\\SUB\\", "SUB"},
                                           cd_case{"no_trailing_separator", "C:\\SUB", "SUB"},
                                           cd_case{"lower_case_drive_and_name", "c:\\sub\\inner\\", "SUB/INNER"},
                                           cd_case{"drive_root", "C:\\", "."},
                                           cd_case{"relative", "SUB\\INNER\\", "SUB/INNER"},
                                           cd_case{"root", "\\", "/"},
                                           cd_case{"missing", "C:\\MISSING\\", nullptr},
                                           cd_case{"unmapped_drive", "Q:\\", nullptr},
                                           cd_case{"file_not_directory", "C:\\FILE.TXT\\", nullptr}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ArchiveHostPath, AbsoluteHostPathOfTheFileOnDisk) {
    scratch_dir dir;
    dir.write("FILES/TEST.ZIP", "zip");
    env_guard drive("AMBREL_DRIVE_C", dir.path().c_str());
    env_guard unmapped("AMBREL_DRIVE_Q", nullptr);
    cwd_guard here(dir.path());
    directory_record area;
    area.set_path("C:\\FILES\\");
    // The result carries the name as it is on disk, TEST.ZIP, with the padding blanks gone but the
    // case kept, unlike the lower-case plain name.
    EXPECT_EQ(archive_host_path(area, "TEST    .ZIP"), dir / "FILES/TEST.ZIP");
    area.set_path("FILES\\");
    // A relative area path is taken from the current directory, yet the result is still absolute.
    EXPECT_EQ(archive_host_path(area, "TEST    .ZIP"), dir / "FILES/TEST.ZIP");
    area.set_path("Q:\\FILES\\");
    EXPECT_EQ(archive_host_path(area, "TEST    .ZIP"), std::nullopt);
}

}  // namespace
