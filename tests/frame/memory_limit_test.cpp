// The program started on a terminal under address-space limits around the
// least it can start with: every run either shows the menu or ends with the
// message that names memory. None aborts before its checks, and none blames
// the terminal for what memory did.
#include "run_program.h"
#include "tests/support/pty_child.h"
#include "tools/samplebbs/fixture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

const char menu_title[] = "Select Menu: F1 = HELP";
const char memory_line[] = "Ambrel Error: Not Enough Free Memory. 200K Core Required.";

enum class outcome { loader_failed, no_memory, ran };

// One run under a limit of kib KiB; records what went wrong as failures.
outcome run_with_limit(const scratch_dir &bbs, rlim_t kib) {
    const std::string dir = bbs.path();
    pty_child child(
        [&](int report) {
            close(report);
            const rlimit no_core = {0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            const rlimit as = {kib * 1024, kib * 1024};
            if (chdir(dir.c_str()) != 0 || setrlimit(RLIMIT_AS, &as) != 0) return 120;
            execl(ambrel_program.c_str(), ambrel_program.c_str(), static_cast<char *>(nullptr));
            return 127;
        },
        // The loader tells when it hands control to the program
        // ("transferring control"), so a crash before that is known for the
        // loader's own.
        {{"TERM", "xterm"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}, {"LD_DEBUG", "files"}});
    EXPECT_TRUE(child.started());
    const bool menu = child.wait_output(menu_title);
    if (menu) child.type("\x1b");
    const int status = child.wait_status();
    const std::string &out = child.output();
    const std::string at = " under a limit of " + std::to_string(kib) + " KiB; output: " + out;
    EXPECT_EQ(out.find("terminate called"), std::string::npos) << at;
    EXPECT_EQ(out.find("must be a terminal"), std::string::npos) << at;
    EXPECT_EQ(out.find("not known"), std::string::npos) << at;
    if (menu) {
        EXPECT_EQ(status, 0) << at;
        return outcome::ran;
    }
    // The system's loader, before the program: a library it could not map,
    // no memory for its own work (it says only "out of memory"), or (with
    // more libraries linked) no room for their thread-local data; or the
    // loader itself killed by a signal (it does not check every mapping it
    // makes) before it handed control to the program.
    if (status == 127 && (out.find("error while loading shared libraries") != std::string::npos ||
                          out.find("out of memory") != std::string::npos ||
                          out.find("cannot allocate TLS data structures") != std::string::npos))
        return outcome::loader_failed;
    if (status > 128 && out.find("transferring control:") == std::string::npos) return outcome::loader_failed;
    EXPECT_EQ(status, 1) << at;
    EXPECT_NE(out.find(memory_line), std::string::npos) << at;
    return outcome::no_memory;
}

TEST(MemoryLimit, EveryRunNearTheLeastShowsTheMenuOrNamesMemory) {
    if (sanitized) GTEST_SKIP() << "the sanitizers' shadow memory does not fit under an address-space limit";
    scratch_dir bbs;
    write_fixture_bbs(bbs, "Limits", {{"General", "GENERAL", 0}});
    // From where not even the libraries load, up in steps of 64 KiB until the
    // menu has come up, and 2 MiB beyond, where some runs still fall short.
    int memory_runs = 0, menu_runs = 0;
    rlim_t first_menu = 0;
    for (rlim_t kib = 2048; kib <= 65536; kib += 64) {
        const outcome o = run_with_limit(bbs, kib);
        if (::testing::Test::HasFailure()) return;
        if (o == outcome::no_memory) ++memory_runs;
        if (o == outcome::ran) {
            ++menu_runs;
            if (first_menu == 0) first_menu = kib;
        }
        if (first_menu != 0 && kib >= first_menu + 2048) break;
    }
    EXPECT_GT(menu_runs, 0) << "the program never started";
    EXPECT_GT(memory_runs, 0) << "no limit was tight enough for the memory check";
}

}  // namespace
