/*
 * Checks that replacing a file ends with either the old content or the new, whole, and leaves no
 * temporary behind on success or on a reported failure. It covers the single call pf_replace_file
 * and the stepwise pf_replacement, where begin comes first, then the writes, then commit, and the
 * old file stays in place until commit. Failures come from refused targets, from writes over a
 * size limit and from a helper program killed at one disk change after another. Unique files and
 * the cleanup that removes open temporaries are tested as well.
 */
#include "app/bbsdata/sort_records.h"
#include "platform/safe_replace.h"
#include "platform/temp_files.h"
#include "tests/support/dir_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace dir_files;

// Uses lstat so that a symbolic link is reported as itself, which the link test depends on. If the
// call fails the result stays all zero.
struct stat stat_of(const std::string &path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

TEST(SafeReplace, NewContentSameModeNoLeftovers) {
    scratch_dir dir;
    const std::string path = dir.file("AREA.dir");
    write_bytes(path, std::string(5000, 'o'));
    // 0604 is an unlikely mode for a newly made file, so finding it afterwards shows that it was
    // carried over from the old one.
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    const ino_t before = stat_of(path).st_ino;

    const std::string fresh = "new content\n";
    ASSERT_TRUE(pf_replace_file(path, fresh.data(), fresh.size()));
    EXPECT_EQ(read_bytes(path), fresh);
    EXPECT_EQ(stat_of(path).st_mode & 07777, 0604u);
    EXPECT_NE(stat_of(path).st_ino, before);  // written beside it, then renamed over it
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"AREA.dir"});
}

TEST(SafeReplace, MissingFileIsCreated) {
    scratch_dir dir;
    const std::string path = dir.file("NEW.dir");
    ASSERT_TRUE(pf_replace_file(path, "abc", 3));
    EXPECT_EQ(read_bytes(path), "abc");
    // The umask can only be read by setting it, so it is set to 0 and put back at once. With a
    // mask of 022 the expected mode is 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(stat_of(path).st_mode & 07777, 0666u & ~mask);
}

// The new content must go to the file the link points to. A rename over the link itself would turn
// it into a plain file and leave real.dir with "old".
TEST(SafeReplace, LinkStaysALinkToTheNewContent) {
    scratch_dir dir;
    write_bytes(dir.file("real.dir"), "old");
    ASSERT_EQ(::symlink("real.dir", dir.file("link.dir").c_str()), 0);
    ASSERT_TRUE(pf_replace_file(dir.file("link.dir"), "new", 3));
    EXPECT_TRUE(S_ISLNK(stat_of(dir.file("link.dir")).st_mode));
    EXPECT_EQ(read_bytes(dir.file("real.dir")), "new");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link.dir", "real.dir"}));
}

// Neither a directory nor a path in a missing directory can be replaced. The final listing shows
// that the refusals left nothing behind and did not create NOWHERE.
TEST(SafeReplace, RefusesWhatItCannotReplace) {
    scratch_dir dir;
    ASSERT_EQ(::mkdir(dir.file("SUB").c_str(), 0755), 0);
    EXPECT_FALSE(pf_replace_file(dir.file("SUB"), "x", 1));
    EXPECT_TRUE(S_ISDIR(stat_of(dir.file("SUB")).st_mode));
    EXPECT_FALSE(pf_replace_file(dir.file("NOWHERE/AREA.dir"), "x", 1));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"SUB"});
}

TEST(SafeReplace, FailedWriteKeepsTheOldFile) {
    scratch_dir dir;
    const std::string path = dir.file("AREA.dir");
    write_bytes(path, "old and whole");
    // The lambda answers true when the replacement reports failure. Its 1000 bytes have to exceed
    // the limit the helper sets, or the write would succeed and the test fail.
    EXPECT_TRUE(with_small_file_limit([&] {
        std::string big(1000, 'x');
        return !pf_replace_file(path, big.data(), big.size());
    })) << "the failure was not reported";
    EXPECT_EQ(read_bytes(path), "old and whole");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"AREA.dir"});
}

TEST(UniqueFile, EachCallMakesAFileOfItsOwn) {
    scratch_dir dir;
    // The directory is accepted with or without a closing separator, and the same prefix twice
    // must still give two names.
    auto a = pf_create_unique_file(dir.path + "/", "AREA.");
    auto b = pf_create_unique_file(dir.path, "AREA.");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->host_path, b->host_path);
    EXPECT_TRUE(a->file.is_open() && b->file.is_open());
    for (const auto *f : {&*a, &*b}) {
        const std::string name = f->host_path.substr(f->host_path.rfind('/') + 1);
        // rfind with position 0 can match only at the start, so this tests for the prefix.
        EXPECT_EQ(name.rfind("AREA.", 0), 0u) << name;
        EXPECT_EQ(stat_of(f->host_path).st_mode & 07777, 0600u);
        EXPECT_EQ(stat_of(f->host_path).st_size, 0);
    }
    EXPECT_TRUE(pf_remove_host_file(a->host_path));
    EXPECT_TRUE(pf_remove_host_file(b->host_path));
    EXPECT_TRUE(dir.entries().empty());

    // A prefix with a separator in it and a directory that does not exist both give no file.
    EXPECT_FALSE(pf_create_unique_file(dir.path, "a/b"));
    EXPECT_FALSE(pf_create_unique_file(dir.path + "/NOWHERE/", "x"));
}

// What a fatal signal's handler removes: the temporaries still open, never
// a file that took a temporary's place or name afterwards.
TEST(TempFiles, SignalCleanupRemovesOnlyUnfinishedTemporaries) {
    scratch_dir dir;
    const std::string path = dir.file("AREA.dir");
    write_bytes(path, "old");

    pf_replacement cut_short;
    ASSERT_TRUE(cut_short.begin_host(path));
    ASSERT_TRUE(cut_short.write("new", 3));
    ASSERT_EQ(dir.entries().size(), 2u) << "the temporary lies beside the file";
    // Called directly here in place of a signal, while cut_short is begun but not committed.
    pf_temp_remove_all();
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"AREA.dir"});
    EXPECT_EQ(read_bytes(path), "old");
    // The temporary has already been removed from the directory, so abandoning has to cope with
    // its absence.
    cut_short.abandon();

    // A committed replacement and a removed unique file are forgotten: a file
    // made later at the removed one's name survives the cleanup.
    pf_replacement done;
    ASSERT_TRUE(done.begin_host(path) && done.write("new", 3) && done.commit());
    auto unique = pf_create_unique_file(dir.path, "AREA.");
    ASSERT_TRUE(unique);
    ASSERT_TRUE(pf_remove_host_file(unique->host_path));
    write_bytes(unique->host_path, "someone else's");
    pf_temp_remove_all();
    EXPECT_EQ(read_bytes(path), "new");
    EXPECT_EQ(read_bytes(unique->host_path), "someone else's");
}

// Killed at each change to the disk in turn, the file is always either the
// old one or the new one, whole.
TEST(SafeReplaceCrash, EveryMomentHoldsOldOrNew) {
    // In args, "@" stands for the path of the file, which is known only once the scratch directory
    // exists.
    struct crash_case {
        const char *what;
        std::string original, expected;
        std::vector<const char *> args;
    };
    // The sort case turns D, B, C, A into A, B, C, D. Its expected image is built with "" where
    // the original has "tail", so the sort is expected to drop those bytes.
    std::vector<file_record> unsorted, sorted;
    for (const char *n : {"D", "B", "C", "A"}) unsorted.push_back(record_named(n));
    for (const char *n : {"A", "B", "C", "D"}) sorted.push_back(record_named(n));
    const crash_case cases[] = {
        {"replace", std::string(30000, 'o'), std::string(70000, 'N'), {"replace", "@", "70000"}},
        {"sort", dir_image(header_of(4), unsorted, "tail"), dir_image(header_of(4), sorted, ""), {"sort", "@"}},
    };
    for (const auto &c : cases) {
        scratch_dir dir;
        const std::string path = dir.file("AREA.dir");
        bool completed = false;
        // Each round lets the helper get one change further, until it runs to its end. If 20
        // rounds are not enough, completed stays false and the test fails, so raise the bound if a
        // replacement comes to need more changes.
        for (int at = 1; at <= 20 && !completed; ++at) {
            // The round before may have left either content, so each one starts from the original
            // again.
            write_bytes(path, c.original);
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            // The child only builds its arguments and starts the helper. Should that fail it exits
            // with 127, which the parent sees as a normal exit with a wrong status, not as a
            // finished run.
            if (child == 0) {
                std::vector<const char *> argv{SORT_CRASH_HELPER};
                for (const char *a : c.args) argv.push_back(std::strcmp(a, "@") ? a : path.c_str());
                argv.push_back(nullptr);
                const std::string at_text = std::to_string(at);
                ::setenv("AMBREL_CRASH_AT", at_text.c_str(), 1);
                ::execv(argv[0], const_cast<char *const *>(argv.data()));
                ::_exit(127);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            const std::string now = read_bytes(path);
            // A normal exit means the helper got past its last change without being killed, so
            // only the new content will do. After a kill either content is right, but nothing in
            // between.
            if (WIFEXITED(status)) {
                ASSERT_EQ(WEXITSTATUS(status), 0) << c.what << " failed without a crash";
                EXPECT_EQ(now, c.expected) << c.what;
                completed = true;
            } else {
                EXPECT_TRUE(now == c.original || now == c.expected) << c.what << ": killed at change " << at;
            }
        }
        EXPECT_TRUE(completed) << c.what;
    }
}

// Replacing a file piece by piece.

namespace fs = std::filesystem;

struct Replacement : ::testing::Test {
    scratch_dir dir;
    // Initialised from dir, which therefore has to stay declared before it.
    std::string file = dir.file("AREA.dir");
    // Entries beside the file.
    std::size_t entries() const {
        std::size_t n = 0;
        // The comparison adds 1 for each name other than AREA.dir, so a temporary is counted and
        // the file itself is not.
        for (const std::string &e : dir.entries()) n += e != "AREA.dir";
        return n;
    }
};

TEST_F(Replacement, PiecesCommittedReplaceTheFileWhole) {
    write_bytes(file, "the old content, longer than the new");
    fs::permissions(file, fs::perms(0604));
    pf_replacement r;
    ASSERT_TRUE(r.begin(file));
    ASSERT_TRUE(r.write("new ", 4));
    ASSERT_TRUE(r.write("content", 7));
    // The length is the sum of the pieces, 4 + 7.
    EXPECT_EQ(r.length(), 11);
    EXPECT_EQ(read_bytes(file), "the old content, longer than the new") << "untouched until the commit";
    ASSERT_TRUE(r.commit());
    EXPECT_EQ(read_bytes(file), "new content");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0604));
    EXPECT_EQ(entries(), 0u);
}

TEST_F(Replacement, LeftUncommittedItLeavesNoTrace) {
    write_bytes(file, "old");
    {
        // The inner block ends without a commit, so it is the destructor that has to remove the
        // temporary.
        pf_replacement r;
        ASSERT_TRUE(r.begin(file));
        ASSERT_TRUE(r.write("partial", 7));
        EXPECT_EQ(entries(), 1u) << "the new content lies beside the file";
    }
    EXPECT_EQ(read_bytes(file), "old");
    EXPECT_EQ(entries(), 0u);
}

TEST_F(Replacement, ANewFileIsCreatedAtCommit) {
    const std::string fresh = dir.file("NEW.EXT");
    pf_replacement r;
    ASSERT_TRUE(r.begin(fresh));
    // begin must not make the file under its final name; it appears there only with the commit.
    EXPECT_FALSE(fs::exists(fresh));
    ASSERT_TRUE(r.write("x", 1));
    ASSERT_TRUE(r.commit());
    EXPECT_EQ(read_bytes(fresh), "x");
}

TEST_F(Replacement, NoFileTakesTheReplacementOfADirectory) {
    fs::create_directory(file);
    pf_replacement r;
    EXPECT_FALSE(r.begin(file));
    // A commit after a refused begin must fail as well and not touch the directory.
    EXPECT_FALSE(r.commit());
}

TEST_F(Replacement, AWriteThatFailsKeepsTheOldFile) {
    write_bytes(file, "old content");
    // The 4096 bytes are more than the 1024 passed to in_child, so the write must fail. The exit
    // code tells the outcomes apart: 2 if begin failed, 1 if the write or the commit claimed
    // success, 0 if both reported failure. The commit has to refuse after a failed write, or a
    // cut-off file would take the old one's place.
    const int code = in_child(
        [&] {
            pf_replacement r;
            if (!r.begin(file)) return 2;
            const std::string big(4096, 'b');
            bool wrote = r.write(big.data(), big.size());
            return !wrote && !r.commit() ? 0 : 1;
        },
        1024);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_bytes(file), "old content");
    EXPECT_EQ(entries(), 0u);
}

}  // namespace
