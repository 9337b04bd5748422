// Command templates, plain names, archiver extensions and changing the
// current directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/archivers/command_template.h"
#include "app/archivers/host_names.h"
#include "platform/child.h"
#include "tests/support/case_name.h"
#include "tools/samplebbs/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

struct expand_case {
    const char *name;
    const char *command_template;
    // A case may list fewer than five; the remaining pointers are then null.
    const char *args[5];
    std::vector<std::string> expected;
};

class ExpandCommand : public ::testing::TestWithParam<expand_case> {};

TEST_P(ExpandCommand, FillsTheTemplateIntoWords) {
    const expand_case &c = GetParam();
    // A null pointer must not reach a std::string, so a missing argument is passed as an empty
    // one.
    EXPECT_EQ(expand_command(c.command_template, c.args[0] ? c.args[0] : "", c.args[1] ? c.args[1] : "",
                             c.args[2] ? c.args[2] : "", c.args[3] ? c.args[3] : "", c.args[4] ? c.args[4] : ""),
              c.expected);
}

using words = std::vector<std::string>;

// Placeholders may touch each other: "%5%4 %3%2%1" with a to e gives "ed" and "cba". A percent
// swallows the character after it unless that is 1 to 5, so "%%1" leaves a plain 1. An empty
// argument makes no word of its own, but inside quotes it makes an empty one. Quotes may open in
// the middle of a word, so -o"a b"c%1 with f is the single word "-oa bcf". Filled-in text is not
// expanded a second time: an argument "%1 $(x)" stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandCommand,
    ::testing::Values(
        expand_case{"list_command", "unzip -l %1", {"/bbs/files/test.zip"}, words{"unzip", "-l", "/bbs/files/test.zip"}},
        expand_case{"dos_path", "LIST -v %1", {"C:\\FILES\\test.zip"}, words{"LIST", "-v", "C:\\FILES\\test.zip"}},
        expand_case{"all_five_in_any_order", "%5%4 %3%2%1", {"a", "b", "c", "d", "e"}, words{"ed", "cba"}},
        expand_case{"empty_arguments_leave_nothing", "a %1 %2 b", {"f"}, words{"a", "f", "b"}},
        expand_case{"other_characters_after_percent_dropped", "x %0 %6 %a y", {"f"}, words{"x", "y"}},
        expand_case{"percent_percent_dropped_together", "%%1", {"f"}, words{"1"}},
        expand_case{"trailing_percent_dropped", "scan 50%", {"f"}, words{"scan", "50"}},
        expand_case{"lone_percent", "%", {"f"}, words{}},
        expand_case{"no_placeholder", "SCAN /NOMEM *.*", {"f"}, words{"SCAN", "/NOMEM", "*.*"}},
        expand_case{"quote_inside_name", "v %1", {"it's.zip"}, words{"v", "it's.zip"}},
        // As on DOS: blanks separate, double quotes group and are dropped.
        expand_case{"quoted_placeholder", "cat \"%1\"", {"`pwn`.zip"}, words{"cat", "`pwn`.zip"}},
        expand_case{"quotes_group_blanks", "list \"a b\"  c\tx", {"f"}, words{"list", "a b", "c", "x"}},
        expand_case{"quote_inside_a_word", "x -o\"a b\"c%1", {"f"}, words{"x", "-oa bcf"}},
        expand_case{"quote_left_open", "x \"a  b", {"f"}, words{"x", "a  b"}},
        expand_case{"quoted_empty_word", "x \"\" \"%2\" y", {"f"}, words{"x", "", "", "y"}},
        // An argument is data: its blanks, quotes and percents stay in its word.
        expand_case{"argument_is_plain_data", "v %1 %2", {"a \"b\" c", "%1 $(x)"}, words{"v", "a \"b\" c", "%1 $(x)"}},
        expand_case{"empty_template", "", {"f"}, words{}}),
    [](const auto &info) { return std::string(info.param.name); });

// The arguments that a hostile name gives a real program, with and without
// quotes in the template: exactly one, equal to the name, and nothing else
// runs.
struct hostile_case {
    const char *name;
    const char *text;
};

class HostileName : public ::testing::TestWithParam<hostile_case> {};

TEST_P(HostileName, ArrivesAsOneWordAndRunsNothing) {
    scratch_dir dir;
    // The script is found by its relative name, and a stray "touch pwned" would leave its file in
    // this directory, where the check below looks for it.
    cwd_guard here(dir.path());
    // The script writes the number of its arguments and then each one on a line of its own, so
    // both a split name and a changed one show in args.out.
    dir.write("args.sh", "printf '%s\\n' \"$#\" \"$@\" > args.out\n");
    // The placeholder bare, in quotes, and behind a quote that is never closed; the script's
    // redirection overwrites args.out in each round.
    for (const char *templ : {"sh args.sh %1", "sh args.sh \"%1\"", "sh \"args.sh\" \"%1"}) {
        const std::vector<std::string> command = expand_command(templ, GetParam().text);
        // command[0] is both the program to run and the first word of its argument list. ASSERT
        // stops here on a failure, so that output left from the round before is not compared.
        ASSERT_EQ(pf_run_program(command[0], command), 0) << templ;
        // For "x;touch pwned" the file must hold "1", then the name unchanged. The comparison also
        // works for the name with a line end in it, as the whole file is compared and not line by
        // line.
        EXPECT_EQ(read_whole_file(dir / "args.out"), std::string("1\n") + GetParam().text + "\n") << templ;
        EXPECT_FALSE(fs::exists(dir / "pwned")) << templ;
    }
}

// Each text would do something else if a shell read it: run touch, redirect, split at blanks,
// match file names or expand a variable. "-n" comes after the script's name, so it has to arrive
// as an argument and not as an option of sh.
INSTANTIATE_TEST_SUITE_P(Cases, HostileName,
                         ::testing::Values(hostile_case{"semicolon", "x;touch pwned"},
                                           hostile_case{"dollar_parenthesis", "$(touch pwned)"},
                                           hostile_case{"backquotes", "`touch pwned`"},
                                           hostile_case{"single_quote_and_semicolons", "a'b;touch pwned;'"},
                                           hostile_case{"pipe", "x|touch pwned"},
                                           hostile_case{"and_and", "x&&touch pwned"},
                                           hostile_case{"redirection", "x > pwned"},
                                           hostile_case{"blanks", "a b  c"},
                                           hostile_case{"star", "*"},
                                           hostile_case{"leading_dash", "-n"},
                                           hostile_case{"double_quotes_and_semicolons", "\"; touch pwned; \""},
                                           hostile_case{"line_end", "x\ntouch pwned"},
                                           hostile_case{"backslash_quote_variable", "\\'$HOME"}),
                         by_case_name());

struct name_case {
    const char *name;
    const char *path;
    const char *plain;
};

class FileNameOf : public ::testing::TestWithParam<name_case> {};

TEST_P(FileNameOf, PlainLowerCaseNameWithoutBlanks) { EXPECT_EQ(file_name_of(GetParam().path), GetParam().plain); }

// What comes up to the last backslash, slash or colon is removed, then blanks are dropped and
// letters lowered: "C:\FILES\TEST    .ZIP" gives "test.zip". A blank extension leaves its dot.
// Only ASCII letters change case here, so \x8E stays while the B after it becomes b. A path that
// ends in a separator has no name and gives an empty one.
INSTANTIATE_TEST_SUITE_P(Cases, FileNameOf,
                         ::testing::Values(name_case{"padded", "TEST    .ZIP", "test.zip"},
                                           name_case{"blank_extension", "README  .   ", "readme."},
                                           name_case{"dos_path", "C:\\FILES\\TEST    .ZIP", "test.zip"},
                                           name_case{"drive_without_separator", "C:TEST.ZIP", "test.zip"},
                                           name_case{"host_path_with_blank", "dir/sub/A B.TXT", "ab.txt"},
                                           name_case{"mixed_case", "Mixed.Zip", "mixed.zip"},
                                           name_case{"cp437_letter", "\x8E\x42.ZIP", "\x8E" "b.zip"},
                                           name_case{"directory_only", "C:\\FILES\\", ""},
                                           name_case{"empty", "", ""}),
                         by_case_name());

struct serve_case {
    const char *name;
    const char *stored;
    const char *configured;
    bool has_extension;
    // Looked at only when has_extension is true.
    bool serves;
};

class ArchiverServes : public ::testing::TestWithParam<serve_case> {};

TEST_P(ArchiverServes, ExtensionAfterTheLastDotWithoutRegardToCase) {
    const serve_case &c = GetParam();
    archiver_entry entry;
    entry.set_extension(c.configured);
    const auto ext = extension_of(c.stored);
    // An absent extension and a blank one differ: "NODOT" has none, while "README  .   " has one
    // made of blanks that simply matches no ZIP entry.
    ASSERT_EQ(ext.has_value(), c.has_extension);
    if (ext) {
        EXPECT_EQ(archiver_serves(entry, *ext), c.serves);
    }
}

// The comparison ignores case but not length: a stored "TX " matches a configured "tx " and not
// "TX". With several dots the last one counts, so "A.B.ARC" is served by arc.
INSTANTIATE_TEST_SUITE_P(Cases, ArchiverServes,
                         ::testing::Values(serve_case{"lower_case_entry", "TEST    .ZIP", "zip", true, true},
                                           serve_case{"same_case", "TEST    .ZIP", "ZIP", true, true},
                                           serve_case{"other_archiver", "TEST    .ZIP", "ARC", true, false},
                                           // A two-letter extension keeps its trailing blank.
                                           serve_case{"two_letters_without_blank", "DOC     .TX ", "TX", true, false},
                                           serve_case{"two_letters_with_blank", "DOC     .TX ", "tx ", true, true},
                                           serve_case{"blank_extension", "README  .   ", "ZIP", true, false},
                                           serve_case{"after_the_last_dot", "A.B.ARC", "arc", true, true},
                                           serve_case{"no_dot", "NODOT", "ZIP", false, false}),
                         by_case_name());

struct cd_case {
    const char *name;
    const char *path;
    const char *expected;  // relative to the drive's directory; null: refused
};

class ChangeToDirectory : public ::testing::TestWithParam<cd_case> {};

TEST_P(ChangeToDirectory, MakesTheDirectoryCurrent) {
    const cd_case &c = GetParam();
    scratch_dir dir;
    // The directories and the file that the cases name: INNER for the deeper paths, FILE.TXT for a
    // path that exists but cannot become the current directory.
    dir.mkdir("SUB/INNER");
    dir.write("FILE.TXT", "x");
    // C: stands for the scratch directory, while Q: is given no directory, so a path on it must be
    // refused.
    env_guard drive("AMBREL_DRIVE_C", dir.path().c_str());
    env_guard unmapped("AMBREL_DRIVE_Q", nullptr);
    // Relative cases start from here, and a refused change must leave the process here. Locals are
    // destroyed in reverse order, so this guard goes before the scratch directory does.
    cwd_guard here(dir.path());
    const bool changed = change_to_directory(c.path);
    // A refusal must return false and also leave the current directory alone, so a path that fails
    // must not get the process part of the way.
    if (!c.expected) {
        EXPECT_FALSE(changed);
        EXPECT_EQ(fs::current_path(), fs::path(dir.path()));
        return;
    }
    EXPECT_TRUE(changed);
    const std::string rel = c.expected;
    // "/" is the host's root, which a lone backslash without a drive leads to; "." is the
    // directory of the drive itself. Other values are joined to the scratch directory.
    const fs::path expected = rel == "/" ? fs::path("/") : rel == "." ? fs::path(dir.path()) : fs::path(dir / rel);
    EXPECT_EQ(fs::current_path(), expected);
}

// "c:\sub\inner\" has to find SUB/INNER although the host's names are in capitals, and a path
// works with or without its last separator.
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
    // The stored name is padded to "TEST    .ZIP", while the file on disk is TEST.ZIP; the padding
    // must be gone from the path.
    EXPECT_EQ(archive_host_path(area, "TEST    .ZIP"), dir / "FILES/TEST.ZIP");
    // Without a drive the path is taken from the current directory, which is the same scratch
    // directory, and the result is still absolute.
    area.set_path("FILES\\");
    EXPECT_EQ(archive_host_path(area, "TEST    .ZIP"), dir / "FILES/TEST.ZIP");
    // A drive without a directory gives no path at all, not an empty string.
    area.set_path("Q:\\FILES\\");
    EXPECT_EQ(archive_host_path(area, "TEST    .ZIP"), std::nullopt);
}

}  // namespace
