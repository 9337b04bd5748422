/*
 * Checks opening, changing and deleting files through the file layer, the buffered text writer on
 * top of it, and the write gate that can make a chosen change fail or kill the process. Names are
 * found in any case, and what is not a regular file is refused. The gate counts changes from 1,
 * and opening with write_truncate, writing, truncating and deleting all pass through it, while
 * reading does not. Its trigger and counters are shared by the whole process, so a test that sets
 * a trigger here has to reset it or set it in a forked child.
 */
#include "platform/file.h"
#include "platform/text_writer.h"
#include "platform/write_gate.h"
#include "tools/samplebbs/scratch_dir.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

TEST(file_layer, open_modes_create_truncate_or_keep) {
    scratch_dir dir;
    cwd_guard here(dir.path());
    // Neither of these modes creates a file, so a missing name gives a pf_file that tests false.
    EXPECT_FALSE(pf_open("MISSING.DAT", pf_mode::read_only));
    EXPECT_FALSE(pf_open("MISSING.DAT", pf_mode::read_write));

    {
        pf_file f = pf_open("new.dat", pf_mode::write_truncate);
        ASSERT_TRUE(f);
        ASSERT_TRUE(pf_write(f, "hello world", 11));
    }
    {
        pf_file f = pf_open("NEW.DAT", pf_mode::read_write);  // any case opens the existing file
        ASSERT_TRUE(f);
        EXPECT_EQ(pf_length(f), 11);
        // From offset 6 the write turns "hello world" into "hello WORLD", and cutting at 9 bytes
        // leaves "hello WOR". The block closes the file before it is read back.
        ASSERT_TRUE(pf_seek(f, 6));
        ASSERT_TRUE(pf_write(f, "WORLD", 5));
        ASSERT_TRUE(pf_truncate(f, 9));
    }
    EXPECT_EQ(read_whole_file(dir / "new.dat"), "hello WOR");
    {
        pf_file f = pf_open("New.Dat", pf_mode::read_write_create);
        ASSERT_TRUE(f);
        char buf[32] = {};
        EXPECT_EQ(pf_read(f, buf, sizeof buf), 9);  // nothing truncated
        EXPECT_EQ(pf_read(f, buf, sizeof buf), 0);  // end of file
    }
    { pf_file f = pf_open("NEW.DAT", pf_mode::write_truncate); }
    EXPECT_EQ(read_whole_file(dir / "new.dat"), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "NEW.DAT"));  // the existing entry was reused
}

TEST(file_layer, only_regular_files_open) {
    scratch_dir dir;
    cwd_guard here(dir.path());
    dir.mkdir("ADIR");
    // A plain open of a pipe for reading waits until a writer comes, and none ever does here, so a
    // blocking open would hang the test.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    for (pf_mode m : {pf_mode::read_only, pf_mode::read_write, pf_mode::read_write_create, pf_mode::write_truncate}) {
        EXPECT_FALSE(pf_open("ADIR", m));
        EXPECT_FALSE(pf_open("pipe", m));  // and returns rather than waiting for a writer
    }
    EXPECT_FALSE(pf_is_regular_file("ADIR"));
    EXPECT_FALSE(pf_is_regular_file("pipe"));
    EXPECT_FALSE(pf_delete("ADIR"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "ADIR"));
}

TEST(file_layer, delete_takes_any_case) {
    scratch_dir dir;
    cwd_guard here(dir.path());
    dir.write("files/old.zip", "x");
    // The blanks that pad the base to eight characters are dropped, so this name reaches old.zip.
    EXPECT_TRUE(pf_is_regular_file("FILES\\OLD     .ZIP"));
    EXPECT_TRUE(pf_delete("FILES\\OLD     .ZIP"));
    EXPECT_FALSE(std::filesystem::exists(dir / "files/old.zip"));
    EXPECT_FALSE(pf_delete("FILES\\OLD.ZIP"));
}

TEST(text_writer, writes_bytes_unchanged_across_buffer_refills) {
    scratch_dir dir;
    std::string expected;
    {
        // With a buffer of 16 bytes, two ordinary lines of 10 or 11 bytes do not fit together, and
        // every seventh line, at 50 or 51 bytes, is longer than the whole buffer. Both ways of
        // overflowing it are met.
        pf_text_writer out(pf_open_host(dir / "list.txt", pf_mode::write_truncate), 16);
        for (int i = 0; i < 50; ++i) {
            std::string line = "line \x82\xb0 " + std::to_string(i) + (i % 7 ? "\n" : std::string(40, '=') + "\n");
            out.write(line);
            expected += line;
        }
        EXPECT_TRUE(out.finish());
    }
    EXPECT_EQ(read_whole_file(dir / "list.txt"), expected);
}

TEST(text_writer, reports_a_failed_write) {
    scratch_dir dir;
    pf_text_writer out(pf_open_host(dir / "big.txt", pf_mode::write_truncate), 256);
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // A write past the size limit raises SIGXFSZ, which would end the test program. Ignored, it
    // leaves the write to fail with EFBIG.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, because a process without privileges could not raise the
    // hard one again.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // 100 lines of 41 bytes make 4100, well over the limit of 1000.
    for (int i = 0; i < 100; ++i) out.write("0123456789012345678901234567890123456789\n");
    // finish() has to run while the limit still holds, so that what is left in the buffer meets it
    // too. The limit and handler are put back before the result is judged.
    bool ok = out.finish();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(out.ok());
    EXPECT_EQ(out.error(), EFBIG);
}

TEST(text_writer, unopened_file_is_not_ok) {
    pf_text_writer out(pf_file{});
    out.write("x");
    EXPECT_FALSE(out.finish());
}

}  // namespace

namespace {

// The process dies at the chosen change, with the earlier changes on disk
// and nothing after them.
TEST(write_gate, kills_at_the_configured_change) {
    scratch_dir dir;
    std::string path = dir / "log.txt";
    // The gate kills the process that makes the change, so the writing is done in a child and the
    // parent looks at what is left.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        pf_gate_kill_at(4);
        pf_file f = pf_open_host(path, pf_mode::write_truncate);  // change 1
        for (int i = 0; i < 5; ++i) pf_write(f, "ab", 2);         // changes 2, 3 done; 4 dies
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Change 1 was the open, and changes 2 and 3 wrote "ab" each. Had the gate not struck, the
    // child would have exited normally with ten bytes written.
    EXPECT_EQ(read_whole_file(path), "abab");
}

// Takes any trigger away at the end of a test, however it ends.
struct gate_guard {
    ~gate_guard() { pf_gate_reset(); }
};

// The chosen change fails with the chosen errno and is not made; "once"
// lets the later ones happen, "always" fails them too. Reading counts as
// no change.
TEST(write_gate, fails_the_chosen_change_once_or_from_then_on) {
    struct row {
        int error;
        pf_fault_repeat repeat;
        const char *file_after;  // the log after four writes of "ab", the third one failing
        unsigned long failed;
    } rows[] = {
        {ENOSPC, pf_fault_repeat::once, "ababab", 1},  {EIO, pf_fault_repeat::once, "ababab", 1},
        {EACCES, pf_fault_repeat::always, "ab", 3},    {EFBIG, pf_fault_repeat::always, "ab", 3},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::strerror(r.error));
        scratch_dir dir;
        const std::string path = dir / "log.txt";
        // Declared after the scratch directory and so destroyed before it: the trigger is gone by
        // the time the directory is cleared away.
        gate_guard guard;
        // The open is change 1 and the first write change 2, so the second write is the first to
        // fail. With "once" the other three writes give "ababab"; with "always" only the first
        // "ab" stays and three changes fail.
        pf_gate_fail_at(3, r.error, r.repeat);
        pf_file f = pf_open_host(path, pf_mode::write_truncate);  // change 1
        ASSERT_TRUE(f);
        std::vector<int> errors;
        for (int i = 0; i < 4; ++i) {  // changes 2 to 5
            // Cleared first, so that an error recorded for this write cannot be left over from an
            // earlier call.
            errno = 0;
            errors.push_back(pf_write(f, "ab", 2) ? 0 : errno);
        }
        char buf[16];
        pf_file in = pf_open_host(path, pf_mode::read_only);
        EXPECT_GE(pf_read(in, buf, sizeof buf), 0);
        // One open and four writes make five: failed changes are counted, and the open for reading
        // and the read are not.
        EXPECT_EQ(pf_gate_changes(), 5u);
        EXPECT_EQ(pf_gate_failed(), r.failed);
        const bool again = r.repeat == pf_fault_repeat::always;
        EXPECT_EQ(errors, (std::vector<int>{0, r.error, again ? r.error : 0, again ? r.error : 0}));
        if (again) {
            // This must come before the reset, while the trigger still holds, or the log would be
            // deleted before its content is compared.
            EXPECT_FALSE(pf_delete(path));  // a deletion fails as well
        }
        pf_gate_reset();
        EXPECT_EQ(read_whole_file(path), r.file_after);
    }
}

// Without a trigger every change is made and counted.
TEST(write_gate, counts_every_change_and_makes_them_all_after_a_reset) {
    scratch_dir dir;
    gate_guard guard;
    // Sets a trigger that would fail everything, so that the changes below succeed only if the
    // reset really clears it.
    pf_gate_fail_at(1, EIO, pf_fault_repeat::always);
    pf_gate_reset();
    const std::string path = dir / "f.txt";
    {
        pf_file f = pf_open_host(path, pf_mode::write_truncate);  // 1
        ASSERT_TRUE(pf_write(f, "abc", 3));                       // 2
        ASSERT_TRUE(pf_truncate(f, 1));                           // 3
    }
    { pf_file f = pf_open_host(path, pf_mode::read_write); }  // no change
    // Opening an existing file with read_write alters nothing on disk, so the count stays at
    // three.
    EXPECT_EQ(pf_gate_changes(), 3u);
    EXPECT_EQ(read_whole_file(path), "a");
    EXPECT_EQ(pf_gate_failed(), 0u);
}

}  // namespace
