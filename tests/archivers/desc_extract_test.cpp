// The description file of an archive taken out by the configured archiver:
// the real ARJ, and stand-in archivers for what must never happen (a stale
// file read, a link followed, a child left running, a directory left).
#include "app/archivers/desc_extract.h"
#include "app/archivers/upload_desc.h"
#include "platform/child.h"
#include "platform/system.h"
#include "tests/fileops/bbs_fixture.h"

#include <chrono>
#include <fcntl.h>

using namespace fixture;

namespace {

// The terminal hand-over the archiver gets: counted, so a test sees that the
// caller's hooks are the ones used.
int handed_over = 0, taken_back = 0;
void count_hand_over() { ++handed_over; }
void count_take_back() { ++taken_back; }

struct DescExtractTest : ::testing::Test {
    temp_bbs bbs;
    const pf_terminal_hooks hooks{count_hand_over, count_take_back};

    void SetUp() override {
        handed_over = taken_back = 0;
        bbs.add_area("UTILS");
        fs::create_directories(bbs.root / "temp");
        bbs.config.set_temp_dir((bbs.root / "temp").string() + "/");
        set_archiver("ARJ", "arj e -y %1");
    }
    void set_archiver(const char *extension, const char *extract, int slot = 0) {
        archiver_entry e;
        e.set_extension(extension);
        e.set_extract_command(extract);
        bbs.config.set_archiver(slot, e);
    }
    // Packs members, written in a scratch directory, into the area's
    // download directory with arj.
    std::string make_arj(const std::string &name, const std::vector<std::pair<std::string, std::string>> &members) {
        const fs::path src = bbs.root / ("src-" + name);
        fs::create_directories(src);
        std::vector<std::string> argv{"arj", "a", "-y", (bbs.download(0) / name).string()};
        for (const auto &[file, text] : members) {
            write_text(src / file, text);
            argv.push_back(file);
        }
        pf_saved_place place;
        EXPECT_TRUE(pf_set_cwd(src.string()));
        const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        pf_child_options o;
        o.stdout_fd = devnull;
        EXPECT_EQ(pf_run_program("arj", argv, o), 0) << "scripts/deps test installs arj";
        ::close(devnull);
        place.restore();
        return (bbs.download(0) / name).string();
    }
    // A stand-in archiver: a shell script beside temp_dir, run from the
    // private directory the extraction makes in it. Its extract template
    // (the command fields hold 32 bytes).
    std::string script(const std::string &name, const std::string &body) const {
        write_text(bbs.root / name, body + "\n");
        return "sh ../../" + name + " %1";
    }
    std::vector<std::string> temp_entries() const {
        std::vector<std::string> v;
        for (const auto &e : fs::directory_iterator(bbs.root / "temp")) v.push_back(e.path().filename());
        return v;
    }
};

TEST_F(DescExtractTest, RealArjGivesTheDescriptionFileAndLeavesNothing) {
    make_arj("KIT.ARJ", {{"KIT.DOC", "documentation"}, {"FILE_ID.DIZ", "Kit 2 - the ARJ one\r\nsecond line\r\n"}});
    const std::optional<desc_fields> f = offered_description(bbs.config, hooks, bbs.areas[0], "KIT.ARJ");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->description, "Kit 2 - the ARJ one");
    EXPECT_EQ(f->extended, "second line\r\n");
    EXPECT_TRUE(temp_entries().empty());
}

TEST_F(DescExtractTest, DescSdiWhenThereIsNoFileIdDiz) {
    const std::string arj = make_arj("OLD.ARJ", {{"DESC.SDI", "Older description form\r\n"}});
    EXPECT_EQ(extract_desc_file(bbs.config, hooks, arj, "ARJ"), "Older description form\r\n");
}

// An archive without a description file gives none, even when a file of
// that name lies in temp_dir or was left by the archive before.
TEST_F(DescExtractTest, NoStaleDescriptionFileIsEverRead) {
    write_text(bbs.root / "temp" / "FILE_ID.DIZ", "Stale in temp_dir\r\n");
    const std::string with = make_arj("WITH.ARJ", {{"FILE_ID.DIZ", "The first archive's\r\n"}});
    const std::string without = make_arj("WITHOUT.ARJ", {{"README.TXT", "no description here"}});
    EXPECT_EQ(extract_desc_file(bbs.config, hooks, with, "ARJ"), "The first archive's\r\n");
    EXPECT_EQ(extract_desc_file(bbs.config, hooks, without, "ARJ"), std::nullopt);
    EXPECT_EQ(offered_description(bbs.config, hooks, bbs.areas[0], "WITHOUT.ARJ"), std::nullopt);
    EXPECT_EQ(temp_entries(), std::vector<std::string>{"FILE_ID.DIZ"});
}

// The archiver runs as words, without a shell: the archive's name is one
// argument whatever it holds, and the member names follow it.
TEST_F(DescExtractTest, ArchiverGetsTheArchiveAndTheMemberNamesAsWords) {
    set_archiver("ARC", script("args.sh", "printf '%s|' \"$@\" > FILE_ID.DIZ").c_str());
    const std::string archive = (bbs.download(0) / "a b;$(touch x).ARC").string();
    write_text(archive, "arc");
    EXPECT_EQ(extract_desc_file(bbs.config, hooks, archive, "ARC"), archive + "|FILE_ID.DIZ|file_id.diz|DESC.SDI|desc.sdi|");
    EXPECT_FALSE(fs::exists(bbs.root / "temp" / "x"));
    EXPECT_TRUE(temp_entries().empty());
}

TEST_F(DescExtractTest, LinksAndDirectoriesTheArchiverLeavesAreNotRead) {
    write_text(bbs.root / "secret.txt", "not a description");
    set_archiver("ARC", script("link.sh", "ln -s ../../secret.txt FILE_ID.DIZ; mkdir DESC.SDI").c_str());
    write_text(bbs.download(0) / "LINK.ARC", "arc");
    EXPECT_EQ(extract_desc_file(bbs.config, hooks, (bbs.download(0) / "LINK.ARC").string(), "ARC"), std::nullopt);
    EXPECT_TRUE(temp_entries().empty());
}

// An archiver that restores hard-link members can give a file elsewhere a
// second name in its directory: that file is never taken for the
// description, and a file of its own beside it still is.
TEST_F(DescExtractTest, AHardLinkTheArchiverLeavesIsNotRead) {
    write_text(bbs.root / "shadow", "root:secret");
    set_archiver("ARC", script("hard.sh", "ln ../../shadow FILE_ID.DIZ; echo own > DESC.SDI").c_str());
    write_text(bbs.download(0) / "HARD.ARC", "arc");
    EXPECT_EQ(extract_desc_file(bbs.config, hooks, (bbs.download(0) / "HARD.ARC").string(), "ARC"), "own\n");
    set_archiver("ARC", script("hard_only.sh", "ln ../../shadow FILE_ID.DIZ").c_str());
    EXPECT_EQ(extract_desc_file(bbs.config, hooks, (bbs.download(0) / "HARD.ARC").string(), "ARC"), std::nullopt);
    EXPECT_TRUE(temp_entries().empty());
}

// An archiver that does not end is killed at the time limit and its
// directory removed.
TEST_F(DescExtractTest, ArchiverThatHangsIsStoppedAtTheTimeLimit) {
    set_archiver("ARC", script("hang.sh", "touch FILE_ID.DIZ; exec sleep 60").c_str());
    write_text(bbs.download(0) / "SLOW.ARC", "arc");
    const auto start = std::chrono::steady_clock::now();
    const std::optional<std::string> got = extract_desc_file(bbs.config, hooks, (bbs.download(0) / "SLOW.ARC").string(), "ARC", 1);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(30)) << "the archiver was not stopped";
    EXPECT_EQ(got, "") << "what it left before it was stopped is read";
    EXPECT_TRUE(temp_entries().empty());
}

// Each archiver serving the extension is tried in order until one leaves a
// description file; none serving it runs nothing.
TEST_F(DescExtractTest, ArchiversServingTheExtensionAreTriedInOrder) {
    set_archiver("arc", "true %1", 0);
    set_archiver("ARC", script("second.sh", "echo second > DESC.SDI").c_str(), 1);
    write_text(bbs.download(0) / "TWO.ARC", "arc");
    EXPECT_EQ(extract_desc_file(bbs.config, hooks, (bbs.download(0) / "TWO.ARC").string(), "ARC"), "second\n");
    EXPECT_EQ(handed_over, 2) << "the terminal is handed over through the caller's hooks for each archiver";
    EXPECT_EQ(taken_back, 2);
    EXPECT_EQ(extract_desc_file(bbs.config, hooks, (bbs.download(0) / "TWO.ARC").string(), "ZOO"), std::nullopt);
    EXPECT_EQ(handed_over, 2) << "no archiver ran";
}

TEST_F(DescExtractTest, UnusableTempDirRunsNothing) {
    set_archiver("ARC", script("ran.sh", "touch ../../ran").c_str());
    write_text(bbs.download(0) / "ANY.ARC", "arc");
    for (const char *temp : {"", "NOTEMP\\"}) {
        bbs.config.set_temp_dir(temp);
        EXPECT_EQ(extract_desc_file(bbs.config, hooks, (bbs.download(0) / "ANY.ARC").string(), "ARC"), std::nullopt) << temp;
    }
    EXPECT_FALSE(fs::exists(bbs.root / "ran"));
}

}  // namespace
