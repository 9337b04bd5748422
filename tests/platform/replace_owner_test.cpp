// Who owns a replaced or new file, and what a new directory entry does with
// a link standing under its name (platform/safe_replace.h).
#include "platform/safe_replace.h"
#include "tests/support/child_process.h"
#include "tests/support/dir_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace dir_files;
namespace fs = std::filesystem;

// The ids only have to differ from root's and from each other; no account needs to exist for them,
// since chown and setuid take plain numbers.
constexpr uid_t other_uid = 12345, sysop_uid = 12346;
constexpr gid_t other_gid = 23456, sysop_gid = 23457;

// lstat looks at the link itself, not its target. If it fails, the zeroed struct comes back, so a
// missing file shows mode 0 and fails the S_ISREG checks.
struct stat stat_of(const std::string &path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

void own(const std::string &path, uid_t uid, gid_t gid, mode_t mode) {
    // Owner first, then mode: chown can clear the set-user-ID and set-group-ID bits, so a chmod
    // done before it could lose the 06000 part of 06775.
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// Runs the steps in their required order and stops at the first that fails. r is destroyed on
// return, so a caller reading errno afterwards relies on that cleanup leaving it alone.
bool write_entry(const std::string &path, const std::string &like, const std::string &text) {
    pf_replacement r;
    return r.begin_entry(path, like) && r.write(text.data(), text.size()) && r.commit();
}

}  // namespace

TEST(ReplaceOwner, AReplacedFileKeepsOwnerGroupAndSetIdBits) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
    scratch_dir dir;
    const std::string path = dir.file("AREA.dir");
    write_bytes(path, "old");
    own(path, other_uid, other_gid, 06775);
    ASSERT_TRUE(pf_replace_file(path, "new", 3));
    const struct stat st = stat_of(path);
    EXPECT_EQ(st.st_uid, other_uid);
    EXPECT_EQ(st.st_gid, other_gid);
    EXPECT_EQ(st.st_mode & 07777, 06775u);
}

TEST(ReplaceOwner, ANewFileTakesItsSiblingsOwnerGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
    scratch_dir dir;
    const std::string sibling = dir.file("AREA.dir"), path = dir.file("AREA.EXT");
    write_bytes(sibling, "dir");
    // 0640 differs from what a usual umask gives a new file (0666 with 022 gives 0644), so a match
    // shows that the mode came from the sibling.
    own(sibling, other_uid, other_gid, 0640);
    ASSERT_TRUE(pf_replace_file(path, "ext", 3, sibling));
    const struct stat st = stat_of(path);
    EXPECT_EQ(st.st_uid, other_uid);
    EXPECT_EQ(st.st_gid, other_gid);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A sysop who is not root but in the file's group: the owner cannot be
// kept, the group and the mode are.
TEST(ReplaceOwner, WhenTheOwnerCannotBeKeptTheGroupIs) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to set up another user's files";
    scratch_dir dir;
    // The child gives up root, yet must create and rename files in this directory, so others need
    // write permission on it.
    ASSERT_EQ(::chmod(dir.path.c_str(), 0777), 0);
    const std::string path = dir.file("AREA.dir"), sibling = dir.file("B.dir"), fresh = dir.file("B.EXT");
    write_bytes(path, "old");
    own(path, other_uid, other_gid, 0664);
    write_bytes(sibling, "dir");
    own(sibling, other_uid, other_gid, 0660);
    const int code = in_child([&] {
        const gid_t groups[] = {other_gid};
        // The order matters: once setuid has dropped root, setgroups and setgid would be refused.
        // Keeping other_gid as a supplementary group is what lets the unprivileged process give
        // its new files to that group. Codes 10, 11 and 12 tell which step failed.
        if (::setgroups(1, groups) != 0 || ::setgid(sysop_gid) != 0 || ::setuid(sysop_uid) != 0) return 10;
        if (!pf_replace_file(path, "new", 3)) return 11;
        return pf_replace_file(fresh, "ext", 3, sibling) ? 0 : 12;
    });
    ASSERT_EQ(code, 0);
    for (const std::string &p : {path, fresh}) {
        const struct stat st = stat_of(p);
        EXPECT_EQ(st.st_uid, sysop_uid) << p;
        EXPECT_EQ(st.st_gid, other_gid) << p;
    }
    EXPECT_EQ(stat_of(path).st_mode & 07777, 0664u);
    EXPECT_EQ(stat_of(fresh).st_mode & 07777, 0660u);
}

// A new entry replaces a link under its name, dangling or not, and never
// opens what it points to; a directory there is refused.
TEST(ReplaceOwner, ANewEntryReplacesALinkAndLeavesItsTarget) {
    scratch_dir dir;
    const std::string source = dir.file("SOURCE"), outside = dir.file("OUTSIDE");
    write_bytes(source, "source");
    ASSERT_EQ(::chmod(source.c_str(), 0604), 0);
    write_bytes(outside, "secret");
    const std::string link = dir.file("ONE.ZIP"), dangling = dir.file("TWO.ZIP"), folder = dir.file("THREE.ZIP");
    fs::create_symlink(outside, link);
    fs::create_symlink(dir.file("NOWHERE"), dangling);
    fs::create_directory(folder);

    EXPECT_TRUE(write_entry(link, source, "copy"));
    EXPECT_TRUE(S_ISREG(stat_of(link).st_mode));
    EXPECT_EQ(read_bytes(link), "copy");
    EXPECT_EQ(stat_of(link).st_mode & 07777, 0604u);
    EXPECT_EQ(read_bytes(outside), "secret");

    EXPECT_TRUE(write_entry(dangling, source, "copy"));
    EXPECT_TRUE(S_ISREG(stat_of(dangling).st_mode));
    // Creating the file through the dangling link would have made NOWHERE.
    EXPECT_FALSE(fs::exists(dir.file("NOWHERE")));

    // Cleared first so that EISDIR can only come from the refused call.
    errno = 0;
    EXPECT_FALSE(write_entry(folder, source, "copy"));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"ONE.ZIP", "OUTSIDE", "SOURCE", "THREE.ZIP", "TWO.ZIP"}));
}
