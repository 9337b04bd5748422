// Reading a file a child left in a work directory: the name in any case,
// only a regular file directly in the directory, at most the limit.
#include "platform/dir_file_read.h"
#include "tools/samplebbs/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(dir_file_read, name_in_any_case_and_the_limit) {
    scratch_dir dir;
    dir.write("file_id.diz", "lower case name");
    EXPECT_EQ(pf_read_dir_file(dir.path(), "FILE_ID.DIZ", 100), "lower case name");
    EXPECT_EQ(pf_read_dir_file(dir.path(), "file_id.diz", 5), "lower");
    EXPECT_EQ(pf_read_dir_file(dir.path(), "FILE_ID.DIZ", 0), "");
    EXPECT_EQ(pf_read_dir_file(dir.path(), "DESC.SDI", 100), std::nullopt);
    EXPECT_EQ(pf_read_dir_file(dir / "missing", "FILE_ID.DIZ", 100), std::nullopt);
}

TEST(dir_file_read, of_two_names_the_smallest) {
    scratch_dir dir;
    dir.write("file_id.diz", "lower");
    dir.write("FILE_ID.DIZ", "upper");
    EXPECT_EQ(pf_read_dir_file(dir.path(), "File_Id.Diz", 100), "upper");
}

// What is no regular file in the directory itself is never read, nor what a
// link points at.
TEST(dir_file_read, links_directories_and_deeper_files_are_passed_over) {
    scratch_dir dir;
    const std::string outside = dir.write("outside/secret.txt", "not for reading");
    dir.mkdir("work");
    fs::create_symlink(outside, dir / "work/FILE_ID.DIZ");
    fs::create_symlink("missing", dir / "work/DESC.SDI");
    dir.mkdir("work/README.TXT");
    dir.write("work/sub/NOTES.TXT", "deeper");
    ASSERT_EQ(::mkfifo((dir / "work/PIPE.TXT").c_str(), 0600), 0);
    const std::string work = dir / "work";
    for (const char *name : {"FILE_ID.DIZ", "DESC.SDI", "README.TXT", "NOTES.TXT", "sub/NOTES.TXT", "PIPE.TXT"})
        EXPECT_EQ(pf_read_dir_file(work, name, 100), std::nullopt) << name;
}

// A second name the child gave a file elsewhere (an archiver restoring a
// hard-link member) is not its own new file: never read, whether the other
// name stays or was removed after.
TEST(dir_file_read, a_hard_link_to_a_file_elsewhere_is_passed_over) {
    scratch_dir dir;
    const std::string outside = dir.write("outside/shadow", "root:secret");
    const std::string gone = dir.write("outside/gone", "was elsewhere");
    dir.mkdir("work");
    const std::string work = dir / "work";
    dir.write("work/DESC.SDI", "its own");
    ASSERT_EQ(::link(outside.c_str(), (dir / "work/FILE_ID.DIZ").c_str()), 0);
    EXPECT_EQ(pf_read_dir_file(work, "FILE_ID.DIZ", 100), std::nullopt) << "two names";
    EXPECT_EQ(pf_read_dir_file(work, "DESC.SDI", 100), "its own");

    // A fresh directory whose birth time is later than the file's (file
    // systems keep coarse times: made again until it is).
    auto birth = [](const std::string &path) -> std::optional<std::pair<long long, unsigned>> {
        struct statx sx {};
        if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME)) return std::nullopt;
        return std::pair<long long, unsigned>{sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec};
    };
    if (!birth(gone)) GTEST_SKIP() << "no birth times here";
    const std::string later = dir / "later";
    for (int tries = 0; tries < 10000; ++tries) {
        fs::create_directory(later);
        if (*birth(later) > *birth(gone)) break;
        fs::remove(later);
    }
    ASSERT_GT(*birth(later), *birth(gone));
    ASSERT_EQ(::link(gone.c_str(), (dir / "later/FILE_ID.DIZ").c_str()), 0);
    fs::remove(gone);
    EXPECT_EQ(pf_read_dir_file(later, "FILE_ID.DIZ", 100), std::nullopt) << "made before the directory";
}

}  // namespace
