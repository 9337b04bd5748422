// The safe replacement with each of its changes failing in turn, with every
// errno a full or failing disk gives: it either reports the failure with the
// old file whole and no temporary left, or has put the whole new file in
// place; never a mix. (A plan's rewrite of a file, under the same faults:
// tests/change/change_apply_dir_test.cpp.)
#include "platform/safe_replace.h"
#include "platform/write_gate.h"
#include "tools/samplebbs/scratch_dir.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct gate_guard {
    ~gate_guard() { pf_gate_reset(); }
};

std::vector<std::string> names_in(const std::string &dir) {
    std::vector<std::string> v;
    for (const auto &e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

TEST(ReplaceFault, EveryFailedChangeLeavesTheOldFileOrTheWholeNewOne) {
    struct how {
        const char *what;
        bool exists;  // an old file to replace, or a new one to make
    } hows[] = {{"replace", true}, {"create", false}};
    const std::string old_content(5000, 'o');
    for (const how &h : hows) {
        for (int error : {ENOSPC, EIO, EACCES, EFBIG}) {
            for (pf_fault_repeat repeat : {pf_fault_repeat::once, pf_fault_repeat::always}) {
                bool completed = false;
                for (unsigned long n = 1; n <= 30 && !completed; ++n) {
                    SCOPED_TRACE(std::string(h.what) + " " + std::strerror(error) +
                                 (repeat == pf_fault_repeat::once ? " once" : " always") + " from change " +
                                 std::to_string(n));
                    scratch_dir dir;
                    cwd_guard here(dir.path());
                    if (h.exists) dir.write("AREA.dir", old_content);
                    const std::string fresh(9000, 'N');
                    const std::string &expected = fresh;
                    gate_guard guard;
                    pf_gate_fail_at(n, error, repeat);
                    errno = 0;
                    const bool ok = pf_replace_file("AREA.DIR", fresh.data(), fresh.size());
                    const int err = errno;
                    const unsigned long failed = pf_gate_failed();
                    pf_gate_reset();
                    const std::vector<std::string> after = names_in(dir.path());
                    if (failed == 0) {
                        EXPECT_TRUE(ok);
                        completed = true;
                    }
                    if (ok) {
                        EXPECT_EQ(read_whole_file(dir / (h.exists ? "AREA.dir" : "AREA.DIR")), expected);
                    } else {
                        EXPECT_EQ(err, error) << "the failure's errno is not passed on";
                        if (h.exists) {
                            EXPECT_EQ(read_whole_file(dir / "AREA.dir"), old_content);
                        }
                    }
                    if (ok || repeat == pf_fault_repeat::once) {
                        // Nothing beside the file: the temporary is gone.
                        EXPECT_EQ(after.size(), ok || h.exists ? 1u : 0u);
                    }
                }
                EXPECT_TRUE(completed) << h.what;
            }
        }
    }
}

}  // namespace
