/*
 * Checks the platform layer against the running system: free memory, local dates, the clock, the
 * current directory and environment lookups. The address-space limit and the time zone read once
 * would stay with the whole process, so those checks run in a forked child. The child reports
 * through its exit status, and the parent waits for it and judges the status. The other tests work
 * in the test process itself.
 */
#include "platform/system.h"
#include "tools/samplebbs/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(free_memory, bounded_by_the_address_space_limit) {
    EXPECT_GT(pf_free_memory(), 200000u);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // With little address space left, little memory can still be had.
        std::FILE *f = std::fopen("/proc/self/statm", "r");
        unsigned long long pages = 0;
        // Statuses 3 and 4 mean the set-up failed, 1 means the checked value was too high. The
        // child leaves by _exit so that it doesn't run the test program's own exit handlers.
        if (!f || std::fscanf(f, "%llu", &pages) != 1) ::_exit(3);
        std::fclose(f);
        struct rlimit rl;
        ::getrlimit(RLIMIT_AS, &rl);
        // The limit covers what is already mapped, so the present size is added: 5000 pages of
        // 4096 bytes give 20480000 + 150000 = 20630000, leaving 150000 bytes at most.
        rl.rlim_cur = pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE)) + 150000;
        if (::setrlimit(RLIMIT_AS, &rl) != 0) ::_exit(4);
        ::_exit(pf_free_memory() <= 150000 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(clock, local_date_of_a_known_time) {
    env_guard tz("TZ", "UTC");
    ::tzset();
    // The next second, 820454400, is 9496 whole days of 86400, so day, month and year all turn
    // over together.
    pf_date d = pf_local_date_of(820454399u);  // 1995-12-31 23:59:59 UTC
    EXPECT_EQ(d.year, 1995);
    EXPECT_EQ(d.month, 12);
    EXPECT_EQ(d.day, 31);
    d = pf_local_date_of(820454400u);
    EXPECT_EQ(d.year, 1996);
    EXPECT_EQ(d.month, 1);
    EXPECT_EQ(d.day, 1);
    std::uint32_t before = static_cast<std::uint32_t>(std::time(nullptr));
    std::uint32_t now = pf_clock_seconds();
    EXPECT_LE(before, now);
    // Two seconds of slack let the clock tick between the two readings.
    EXPECT_LE(now, before + 2);
}

// Reading the zone once keeps every local date as it was: the system's
// zone when TZ was unset, the given one when it was set.
TEST(clock, the_time_zone_read_once_is_the_same_zone) {
    for (const char *tz : {static_cast<const char *>(nullptr), "America/New_York", "Asia/Tokyo"}) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (tz)
                ::setenv("TZ", tz, 1);
            else
                ::unsetenv("TZ");
            ::tzset();
            int same = 1;
            std::vector<pf_date> before;
            // Around the year, in both halves of a day.
            for (std::uint32_t t = 946684800u; t < 946684800u + 366u * 86400u; t += 86400u / 2 + 3600u)
                before.push_back(pf_local_date_of(t));
            pf_read_time_zone_once();
            std::size_t k = 0;
            // The steps must match the first loop, since before[k] is the date of the same t. A
            // step is 43200 + 3600 seconds, 13 hours, so the hour of day shifts from sample to
            // sample.
            for (std::uint32_t t = 946684800u; t < 946684800u + 366u * 86400u; t += 86400u / 2 + 3600u, ++k) {
                const pf_date d = pf_local_date_of(t);
                same &= d.year == before[k].year && d.month == before[k].month && d.day == before[k].day;
            }
            const char *now = std::getenv("TZ");
            // A zone that was given keeps its text; an unset TZ is expected to be set by the call.
            same &= tz ? std::string(now) == tz : std::string(now) == ":/etc/localtime";
            ::_exit(same ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << (tz ? tz : "TZ unset");
    }
}

TEST(current_directory, set_through_the_resolver) {
    scratch_dir dir;
    dir.mkdir("TEMP/Work");
    std::string old = pf_get_cwd();
    env_guard c("AMBREL_DRIVE_C", dir.path().c_str());
    ASSERT_TRUE(pf_set_cwd("c:\\temp\\WORK\\"));
    // The current directory comes back with links resolved, so the expected path is made canonical
    // too.
    EXPECT_EQ(std::filesystem::path(pf_get_cwd()), std::filesystem::canonical(dir / "TEMP/Work"));
    EXPECT_FALSE(pf_set_cwd("C:\\NOWHERE"));
    EXPECT_FALSE(pf_set_cwd("Q:\\"));
    ASSERT_TRUE(pf_set_cwd(old));
    EXPECT_EQ(pf_getenv("AMBREL_DRIVE_C"), std::optional<std::string>(dir.path()));
    EXPECT_FALSE(pf_getenv("AMBREL_SURELY_UNSET_VARIABLE").has_value());
}

}  // namespace
