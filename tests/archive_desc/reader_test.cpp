// Finding and reading the description file of archives made by the real
// archivers: which entry is chosen, what a hostile or foreign archive gives,
// and that the path and the in-memory entry points agree.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/archive_desc/desc_reader.h"
#include "tests/archive_desc/archivers.h"

namespace {

const std::string diz_text = "COOLGAME v1.0 - the best game\r\n  Shareware from 1994\r\n";
const std::string sdi_text = "Old style description\r\n";

// Bytes that hardly compress, so a packed member stays about as large as it was. A fixed seed
// gives the same bytes on every run, which keeps archive sizes and cut positions repeatable.
std::string noise(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char &c : s) c = static_cast<char>(rng());
    return s;
}

// Loads the whole archive and hands it to the overload that takes a pointer and a size, so no path
// reaches the reader.
desc_read from_memory(const std::string &path) {
    const std::string bytes = read_whole_file(path);
    return read_archive_desc(bytes.data(), bytes.size());
}

// The path and the memory entry point give the same answer.
desc_read read_both(const std::string &path) {
    // The status, text, entry path and cut flag must match; error and limited are not compared.
    // Since these are expectations and not assertions, the caller still gets the path's result and
    // goes on with its own checks.
    const desc_read by_path = read_archive_desc(path), by_bytes = from_memory(path);
    EXPECT_EQ(by_path.status, by_bytes.status) << path;
    EXPECT_EQ(by_path.text, by_bytes.text) << path;
    EXPECT_EQ(by_path.entry_path, by_bytes.entry_path) << path;
    EXPECT_EQ(by_path.cut, by_bytes.cut) << path;
    return by_path;
}

// Changes ASCII letters only, whatever the locale. It lets the entry path be compared without
// depending on the case in which an archiver stored the name.
std::string upper(std::string s) {
    for (char &c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The formats every EveryArchiver test must read. ARJ is left out because the reader answers
// unsupported for it, which has a test of its own below.
const archiver readable[] = {archiver::zip_stored, archiver::zip_deflated, archiver::seven_zip, archiver::lzh,
                             archiver::tar_gz,     archiver::tar_bz2,      archiver::tar_xz};

// GoogleTest builds a new fixture object for each test and parameter, so each run gets its own
// scratch directory and archives of the same name do not meet.
class EveryArchiver : public ::testing::TestWithParam<archiver> {
protected:
    scratch_dir scratch;
};

// The plain case: the description lies between other members, one of them 20000 bytes of noise
// that have to be passed over first. Neither flag may be set, as the text is short and the walk
// reaches its end.
TEST_P(EveryArchiver, FindsTheTopLevelDizAmongOtherMembers) {
    const std::string path = make_archive(scratch, GetParam(),
                                          {{"README.TXT", "read me\r\n"},
                                           {"GAME.EXE", noise(20000, 1)},
                                           {"FILE_ID.DIZ", diz_text},
                                           {"ORDER.FRM", "order form\r\n"}});
    // make_archive returns an empty path after a failed pack; stopping here keeps one missing
    // archiver from causing a row of misleading failures.
    ASSERT_FALSE(path.empty());
    const desc_read r = read_both(path);
    ASSERT_EQ(r.status, desc_status::found) << r.error;
    EXPECT_EQ(r.text, diz_text);
    EXPECT_EQ(upper(r.entry_path), "FILE_ID.DIZ");
    EXPECT_FALSE(r.cut);
    EXPECT_FALSE(r.limited);
}

// The entry in DOCS is a match too, so the reader may not settle for the first match it meets: it
// has to remember that one and walk on for an entry at the top.
TEST_P(EveryArchiver, TopLevelWinsOverASubDirectoryEntryBeforeIt) {
    const std::string path = make_archive(scratch, GetParam(),
                                          {{"DOCS/FILE_ID.DIZ", "the one in DOCS\r\n"}, {"FILE_ID.DIZ", diz_text}});
    ASSERT_FALSE(path.empty());
    const desc_read r = read_both(path);
    ASSERT_EQ(r.status, desc_status::found) << r.error;
    EXPECT_EQ(r.text, diz_text);
}

// The entry found is two directories deep, and its path comes back in full with "/" between the
// parts.
TEST_P(EveryArchiver, ASubDirectoryEntryServesWhenNoneIsAtTheTop) {
    const std::string path =
        make_archive(scratch, GetParam(), {{"README.TXT", "x"}, {"DOCS/INFO/FILE_ID.DIZ", diz_text}});
    ASSERT_FALSE(path.empty());
    const desc_read r = read_both(path);
    ASSERT_EQ(r.status, desc_status::found) << r.error;
    EXPECT_EQ(r.text, diz_text);
    EXPECT_EQ(upper(r.entry_path), "DOCS/INFO/FILE_ID.DIZ");
}

// The name ranks before the depth: DESC.SDI is at the top and FILE_ID.DIZ in a sub-directory, and
// still the DIZ is chosen.
TEST_P(EveryArchiver, DizWinsOverSdiWhereverEachLies) {
    const std::string path =
        make_archive(scratch, GetParam(), {{"DESC.SDI", sdi_text}, {"SUB/FILE_ID.DIZ", diz_text}});
    ASSERT_FALSE(path.empty());
    const desc_read r = read_both(path);
    ASSERT_EQ(r.status, desc_status::found) << r.error;
    EXPECT_EQ(r.text, diz_text);
}

TEST_P(EveryArchiver, LowerCaseNamesAndSdiAloneAreFound) {
    // Different sub names keep the two sets apart, with zip for instance as diz-out.zip and
    // sdi-out.zip. With one shared name the second run would add its members to the first archive.
    const std::string diz = make_archive(scratch, GetParam(), {{"a.txt", "x"}, {"file_id.diz", diz_text}}, "diz");
    const std::string sdi = make_archive(scratch, GetParam(), {{"desc.sdi", sdi_text}, {"b.txt", "y"}}, "sdi");
    ASSERT_FALSE(diz.empty());
    ASSERT_FALSE(sdi.empty());
    const desc_read d = read_both(diz), s = read_both(sdi);
    ASSERT_EQ(d.status, desc_status::found) << d.error;
    EXPECT_EQ(d.text, diz_text);
    ASSERT_EQ(s.status, desc_status::found) << s.error;
    EXPECT_EQ(s.text, sdi_text);
}

// Near misses, each of which a looser comparison would take: a longer name that starts with
// FILE_ID.DIZ, one that ends with it, and a directory called DESC.SDI whose member is A. The last
// part of the path must match as a whole.
TEST_P(EveryArchiver, ArchiveWithoutDescriptionFileGivesNone) {
    const std::string path = make_archive(
        scratch, GetParam(),
        {{"README.TXT", "x"}, {"FILE_ID.DIZ.BAK", "not it"}, {"XFILE_ID.DIZ", "nor this"}, {"DESC.SDI/A", "dir"}});
    ASSERT_FALSE(path.empty());
    const desc_read r = read_both(path);
    EXPECT_EQ(r.status, desc_status::none) << r.error;
    EXPECT_TRUE(r.text.empty());
}

// A description file of many megabytes of one repeated line: the archive is
// small, and only the first desc_text_limit bytes are read.
TEST_P(EveryArchiver, BombIsReadOnlyToTheLimit) {
    // Whole lines of 37 bytes are added until at least 12 MiB are reached, so the member ends
    // slightly above that size.
    std::string huge;
    const std::string line = "GREAT STUFF GREAT STUFF GREAT STUFF\r\n";
    while (huge.size() < (12u << 20)) huge += line;
    const std::string path = make_archive(scratch, GetParam(), {{"FILE_ID.DIZ", huge}});
    ASSERT_FALSE(path.empty());
    // The repeated line must pack to under 1 MiB, or the case would not show a small archive with
    // a large member. A stored ZIP does not compress and stays above 12 MiB.
    if (GetParam() != archiver::zip_stored) {
        EXPECT_LT(std::filesystem::file_size(path), 1u << 20);
    }
    const desc_read r = read_both(path);
    ASSERT_EQ(r.status, desc_status::found) << r.error;
    // Hitting the limit still counts as found; cut is what tells the caller that the text is
    // incomplete. The bytes kept are the first ones of the member, unchanged.
    EXPECT_TRUE(r.cut);
    ASSERT_EQ(r.text.size(), desc_text_limit);
    EXPECT_EQ(r.text, huge.substr(0, desc_text_limit));
}

// Cut in the middle of a large member that lies before the description file.
TEST_P(EveryArchiver, CutArchiveIsDamaged) {
    // The noise makes up nearly all of the archive, about 300000 bytes. Half of it, about 150000,
    // ends inside DATA.BIN, and the description behind it is lost.
    const std::string path =
        make_archive(scratch, GetParam(), {{"DATA.BIN", noise(300000, 2)}, {"FILE_ID.DIZ", diz_text}});
    ASSERT_FALSE(path.empty());
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    const desc_read r = read_both(path);
    EXPECT_EQ(r.status, desc_status::damaged) << r.error;
    // Damage must come with a message and without text, so a caller cannot take a partial read for
    // a description.
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.text.empty());
}

// Each test above runs once per entry of readable, and archiver_name supplies the suffix that
// shows in the test's name.
INSTANTIATE_TEST_SUITE_P(Archivers, EveryArchiver, ::testing::ValuesIn(readable),
                         [](const auto &info) { return std::string(archiver_name(info.param)); });

// Zip keeps the order of its arguments, so the first of two sub-directory
// entries is known; a "\" separates directories as "/" does.
TEST(ArchiveDescReader, FirstSubDirectoryEntryWinsAndBackslashSeparates) {
    scratch_dir scratch;
    // B is packed before A, so a choice by alphabet instead of by position would give "from A".
    const std::string first = make_archive(
        scratch, archiver::zip_deflated, {{"B/FILE_ID.DIZ", "from B\r\n"}, {"A/FILE_ID.DIZ", "from A\r\n"}}, "order");
    // On a POSIX file system the backslash is an ordinary character, so this writes one file whose
    // whole name is X\FILE_ID.DIZ. It must not pass for a top-level entry, and the real one packed
    // after it wins.
    const std::string backslash = make_archive(
        scratch, archiver::zip_deflated, {{"X\\FILE_ID.DIZ", "below X\r\n"}, {"FILE_ID.DIZ", diz_text}}, "bs");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(backslash.empty());
    const desc_read f = read_both(first);
    ASSERT_EQ(f.status, desc_status::found) << f.error;
    EXPECT_EQ(f.text, "from B\r\n");
    const desc_read b = read_both(backslash);
    ASSERT_EQ(b.status, desc_status::found) << b.error;
    EXPECT_EQ(b.text, diz_text);
}

TEST(ArchiveDescReader, FiveThousandEntriesWithTheDizLast) {
    scratch_dir scratch;
    std::vector<member> members;
    // Numbers from 10000 to 14999 give unique names of equal length. With the description last,
    // the walk has to pass all 5000 before it finds it, and 5001 entries must stay below the
    // limit.
    for (int i = 0; i < 5000; ++i) members.push_back({std::to_string(10000 + i).append(".TXT"), std::to_string(i)});
    members.push_back({"FILE_ID.DIZ", diz_text});
    const std::string path = make_archive(scratch, archiver::zip_deflated, members);
    ASSERT_FALSE(path.empty());
    const desc_read r = read_both(path);
    ASSERT_EQ(r.status, desc_status::found) << r.error;
    EXPECT_EQ(r.text, diz_text);
    EXPECT_FALSE(r.limited);
}

// Past desc_entry_limit entries the walk stops and says so.
TEST(ArchiveDescReader, WalkStopsAtTheEntryLimit) {
    scratch_dir scratch;
    std::vector<member> members;
    // Exactly desc_entry_limit empty members come first, and tar keeps the order of its arguments,
    // so the description is entry number desc_entry_limit + 1 and just out of reach.
    for (int i = 0; i < desc_entry_limit; ++i) members.push_back({std::to_string(100000 + i), ""});
    members.push_back({"FILE_ID.DIZ", diz_text});
    const std::string path = make_archive(scratch, archiver::tar_gz, members);
    ASSERT_FALSE(path.empty());
    const desc_read r = read_both(path);
    // The status alone reads like an archive without a description; limited is what tells a caller
    // that the walk ended early.
    EXPECT_EQ(r.status, desc_status::none) << r.error;
    EXPECT_TRUE(r.limited);
}

// A member that is cheap to pack but large unpacked, before the description,
// in formats where passing over it means decompressing it: below the limit
// the description is still found, above it the walk gives up.
struct pass_over_case {
    const char *name;
    std::vector<std::string> pack;  // argv before the member names
    // The archive's suffix, put behind the sub-directory's name: "small" and ".tar.zst" give
    // small.tar.zst.
    const char *archive;
};

class PassOver : public ::testing::TestWithParam<pass_over_case> {};

TEST_P(PassOver, DecompressingToReachTheDescriptionIsBounded) {
    scratch_dir scratch;
    // The two sizes lie 8 MiB on either side of the limit, a margin that keeps headers and the
    // small description from deciding the outcome.
    for (const auto &[sub, size] : {std::pair<std::string, std::int64_t>{"small", desc_pass_over_limit - (8 << 20)},
                                    std::pair<std::string, std::int64_t>{"large", desc_pass_over_limit + (8 << 20)}}) {
        scratch.write(sub + "/FILE_ID.DIZ", diz_text);
        // The file is created empty and then extended, which fills it with zero bytes without
        // building the large contents in memory.
        std::filesystem::resize_file(scratch.write(sub + "/ZEROS.BIN", ""), static_cast<std::uintmax_t>(size));
        std::vector<std::string> argv = GetParam().pack;
        // The archive's name has to follow the options directly, as tar's -f takes the next
        // argument, and ZEROS.BIN goes before the description so that it must be passed over.
        argv.push_back("../" + sub + GetParam().archive);
        argv.push_back("ZEROS.BIN");
        argv.push_back("FILE_ID.DIZ");
        ASSERT_EQ(run_in(scratch / sub, argv), 0) << argv[0];
        const desc_read r = read_both(scratch / (sub + GetParam().archive));
        // Both rounds pack the same description; only the size of the member before it differs, so
        // the change from found to none comes from the limit.
        if (sub == "small") {
            EXPECT_EQ(r.status, desc_status::found) << r.error;
            EXPECT_FALSE(r.limited);
        } else {
            EXPECT_EQ(r.status, desc_status::none) << r.error;
            EXPECT_TRUE(r.limited);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PassOver,
                         ::testing::Values(pass_over_case{"tar_zstd", {"tar", "--zstd", "-cf"}, ".tar.zst"},
                                           // -mqs=on keeps the large member first
                                           pass_over_case{"seven_zip",
                                                          {"7z", "a", "-bd", "-bso0", "-bsp0", "-mx=1", "-mqs=on"},
                                                          ".7z"}),
                         [](const auto &info) { return std::string(info.param.name); });

// What libarchive cannot read is told apart from damage and from an archive
// without a description: the configured archiver may still read it.
TEST(ArchiveDescReader, ArjAndNonArchivesAreUnsupported) {
    scratch_dir scratch;
    const std::string arj = make_archive(scratch, archiver::arj, {{"FILE_ID.DIZ", diz_text}, {"A.TXT", "x"}});
    ASSERT_FALSE(arj.empty());
    EXPECT_EQ(read_archive_desc(arj).status, desc_status::unsupported);
    const desc_read r = from_memory(arj);
    EXPECT_EQ(r.status, desc_status::unsupported);
    EXPECT_FALSE(r.error.empty());

    // Text, noise and an empty file each go through both entry points. An empty input counts as
    // unsupported too, not as damaged. The sizes in the messages, 42, 5000 and 0, tell which input
    // failed.
    for (const std::string &bytes :
         {std::string("This is just a text file.\r\nNothing more.\r\n"), noise(5000, 3), std::string()}) {
        const std::string path = scratch.write("plain.bin", bytes);
        EXPECT_EQ(read_archive_desc(path).status, desc_status::unsupported) << bytes.size();
        EXPECT_EQ(read_archive_desc(bytes.data(), bytes.size()).status, desc_status::unsupported) << bytes.size();
    }
}

// A stored ZIP whose method is changed to 6 (implode, which libarchive does
// not decode) in both the local and the central header.
TEST(ArchiveDescReader, ZipMethodLibarchiveLacksIsUnsupported) {
    scratch_dir scratch;
    const std::string path = make_archive(scratch, archiver::zip_stored, {{"FILE_ID.DIZ", diz_text}});
    ASSERT_FALSE(path.empty());
    std::string bytes = read_whole_file(path);
    int patched = 0;
    for (const std::string &sig : {std::string("PK\x03\x04", 4), std::string("PK\x01\x02", 4)}) {
        const std::size_t at = bytes.find(sig);
        ASSERT_NE(at, std::string::npos);
        // The method field lies at offset 8 of a local header but at 10 of a central one, which
        // has an additional two-byte version field before it. The third byte of the signature, 3
        // or 1, tells them apart.
        const std::size_t method = at + (sig[2] == '\x03' ? 8 : 10);
        // Method 0 means stored. The check shows that the offset is right and that the archiver
        // did not compress, before the byte is overwritten.
        ASSERT_EQ(bytes[method], 0);
        // The field is two bytes, low byte first, so changing the first one is enough to make it
        // 6.
        bytes[method] = 6;
        ++patched;
    }
    ASSERT_EQ(patched, 2);
    // The changed archive exists in memory only, so just the overload for bytes is tried.
    const desc_read r = read_archive_desc(bytes.data(), bytes.size());
    EXPECT_EQ(r.status, desc_status::unsupported) << r.error;
    EXPECT_TRUE(r.text.empty());
}

TEST(ArchiveDescReader, EncryptedDescriptionIsUnsupported) {
    scratch_dir scratch;
    scratch.write("enc/FILE_ID.DIZ", diz_text);
    // This kind of encryption covers a member's data and leaves its name readable. The entry can
    // therefore be recognised, and the answer has to be unsupported and not none.
    ASSERT_EQ(run_in(scratch / "enc", {"zip", "-q", "-P", "secret", "../enc.zip", "FILE_ID.DIZ"}), 0);
    const desc_read r = read_both(scratch / "enc.zip");
    EXPECT_EQ(r.status, desc_status::unsupported) << r.error;
    EXPECT_TRUE(r.text.empty());
}

// Every prefix of an archive: never a wrong text, never a crash; only the
// whole archive (or one cut after the description's data) gives the text.
TEST(ArchiveDescReader, EveryPrefixOfAZipIsSafe) {
    scratch_dir scratch;
    const std::string path =
        make_archive(scratch, archiver::zip_deflated, {{"README.TXT", noise(700, 4)}, {"FILE_ID.DIZ", diz_text}});
    ASSERT_FALSE(path.empty());
    const std::string bytes = read_whole_file(path);
    // The search starts at offset 4 to skip the signature of the first member at offset 0, and so
    // finds the local header of FILE_ID.DIZ.
    const std::size_t diz_header = bytes.find(std::string("PK\x03\x04", 4), 4);
    ASSERT_NE(diz_header, std::string::npos);
    // Between the description's header and the end of the archive either outcome is accepted, but
    // a result of found must carry the complete text.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const desc_read r = read_archive_desc(bytes.data(), n);
        if (r.status == desc_status::found) {
            EXPECT_EQ(r.text, diz_text) << n;
        }
        // A prefix of up to diz_header bytes holds nothing of the second member, so the
        // description cannot have been found in it.
        if (n <= diz_header) {
            EXPECT_NE(r.status, desc_status::found) << n;
        }
    }
    EXPECT_EQ(read_archive_desc(bytes.data(), bytes.size()).status, desc_status::found);
}

TEST(ArchiveDescReader, PathThatIsNoFileIsNotOpened) {
    scratch_dir scratch;
    scratch.mkdir("a_dir.zip");
    // A missing file and a directory with an archive's name get a status of their own, distinct
    // from the unsupported given for a file whose contents are not understood.
    EXPECT_EQ(read_archive_desc(scratch / "missing.zip").status, desc_status::not_opened);
    EXPECT_EQ(read_archive_desc(scratch / "a_dir.zip").status, desc_status::not_opened);
}

// Reading writes nothing: the directory holds the same files afterwards.
TEST(ArchiveDescReader, ReadingLeavesTheDirectoryAsItWas) {
    scratch_dir scratch;
    const std::string path = make_archive(scratch, archiver::seven_zip, {{"DOCS/FILE_ID.DIZ", diz_text}});
    ASSERT_FALSE(path.empty());
    // Each entry as path and size, with 0 for directories. The iteration order is unspecified, so
    // the list is sorted before it is compared. A change of contents that keeps the size would not
    // show.
    auto listing = [&] {
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::recursive_directory_iterator(scratch.path()))
            names.push_back(e.path().string() + ":" + std::to_string(e.is_regular_file() ? e.file_size() : 0));
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();
    {
        // With the scratch directory as the current one, a file written under a relative name
        // would land where the listing sees it.
        cwd_guard here(scratch.path());
        ASSERT_EQ(read_both(path).status, desc_status::found);
    }
    EXPECT_EQ(listing(), before);
}

}  // namespace
