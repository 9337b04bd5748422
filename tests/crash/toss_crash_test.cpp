// ambrelutil toss killed at every change it makes to the disk, then run
// again to its end: after each kill no file announced is lost (each one's
// bytes stand in the inbound beside its TIC, in the bad directory beside its
// TIC, or in its area under a record) and no record lacks its file; after
// the rerun every TIC is exactly one of tossed with one record, held in the
// inbound, or in the bad directory with its reason.
#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/crc32.h"
#include "app/toss/toss_run.h"
#include "platform/write_gate.h"
#include "tools/samplebbs/fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct announced {
    const char *tic, *file, *bytes, *area;  // area: the data file name; null: none maps
    bool payload_present;
};
// Two to toss (one with an extended description), one bad (its echo is not
// mapped), one held (its file has not come).
const announced tics[] = {
    {"T1.TIC", "ONE.ZIP", "first file", "MAIN", true},
    {"T2.TIC", "TWO.ZIP", "second file, longer", "MAIN", true},
    {"T3.TIC", "BAD.ZIP", "bad one", nullptr, true},
    {"T4.TIC", "LATER.ZIP", "not yet", "MAIN", false},
};

const char *const toss_ini = "[toss]\nsecure_inbound = IN\nbad = BAD\n[areas]\nMAINECHO = MAIN\n";

std::string tic_text(const announced &a) {
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08X", crc32_update(0, a.bytes, std::strlen(a.bytes)));
    return std::string("Area ") + (a.area ? "MAINECHO" : "NOSUCH") + "\r\nFile " + a.file + "\r\nDesc About " +
           a.file + "\r\nLdesc more\r\nCrc " + crc + "\r\nSize " + std::to_string(std::strlen(a.bytes)) + "\r\n";
}

void write_bbs(const scratch_dir &dir) {
    write_fixture_bbs(dir, "Crash BBS", {{"Main Files", "MAIN", 0, {{"OLD.ZIP", "Old", 4}}}});
    std::string areas = read_whole_file(dir / "DATA/dirs.dat");
    areas[135] = 50;
    write_whole_file(dir / "DATA/dirs.dat", areas);
    dir.write("FILES/MAIN/OLD.ZIP", "old!");
    dir.write("toss.ini", toss_ini);
    for (const announced &a : tics) {
        dir.write(std::string("IN/") + a.tic, tic_text(a));
        if (a.payload_present) dir.write(std::string("IN/") + a.file, a.bytes);
    }
}

// The toss as ambrelutil runs it, in a child killed at change `n` (0: none).
// True when the child was killed.
bool toss_killed_at(const scratch_dir &dir, unsigned long n) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.path().c_str()) != 0) ::_exit(100);
        if (n) pf_gate_kill_at(n);
        config_record config;
        std::vector<directory_record> table;
        if (!load_config(config) || load_area_table(config, table) < 0) ::_exit(101);
        const toss_config_reading toss = read_toss_config(toss_ini);
        toss_run_options options;
        options.inbound = {{dir / "IN", true}};
        options.bad_dir = dir / "BAD";
        options.now = static_cast<std::int64_t>(::time(nullptr));
        run_toss(config, table, toss.config, options);  // its own journal entry, as ambrelutil runs it
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "at change " << n << ": status " << status;
    return false;
}

std::vector<file_record> records_of(const std::string &dir_file) {
    const std::string all = read_whole_file(dir_file);
    std::vector<file_record> r;
    std::uint32_t count = 0;
    if (all.size() >= 144) std::memcpy(&count, all.data() + 140, 4);
    for (std::size_t k = 1; k <= count && (k + 1) * 144 <= all.size(); ++k) {
        file_record f;
        std::memcpy(f.bytes.data(), all.data() + k * 144, 144);
        r.push_back(f);
    }
    return r;
}

bool there(const std::string &path) { return fs::exists(fs::symlink_status(path)); }

int count_named(const std::vector<file_record> &recs, const std::string &padded) {
    int n = 0;
    for (const file_record &r : recs) n += r.filename() == padded;
    return n;
}

void check_nothing_lost(const scratch_dir &dir, bool finished, unsigned long n) {
    const std::vector<file_record> recs = records_of(dir / "DATA/MAIN.dir");
    ASSERT_EQ(count_named(recs, "OLD     .ZIP"), 1) << "at change " << n;
    for (const file_record &r : recs) {
        std::string name(r.filename());
        name = name.substr(0, name.find(' ')) + name.substr(name.find('.'));
        EXPECT_TRUE(there(dir / ("FILES/MAIN/" + name))) << "a record without its file, " << name << ", at change " << n;
    }
    for (const announced &a : tics) {
        const std::string padded = padded_form(a.file);
        const bool in_inbound = there(dir / (std::string("IN/") + a.tic));
        const bool in_bad = there(dir / (std::string("BAD/") + a.tic));
        const int recorded = count_named(recs, padded);
        const std::string where = std::string(a.tic) + " at change " + std::to_string(n) + (finished ? " and rerun" : "");
        EXPECT_LE(recorded, 1) << where;
        if (recorded) {
            EXPECT_EQ(read_whole_file(dir / (std::string("FILES/MAIN/") + a.file)), a.bytes) << where;
        }
        if (a.payload_present) {
            // The file's bytes are somewhere the TIC or the record points to.
            const bool beside_tic = in_inbound && read_whole_file(dir / (std::string("IN/") + a.file)) == a.bytes;
            // A move into the bad directory cut short: the reason and the file there, the TIC not yet.
            const bool bad_begun = in_bad || there(dir / (std::string("BAD/") + a.tic + ".reason"));
            const bool in_bad_dir = bad_begun && read_whole_file(dir / (std::string("BAD/") + a.file)) == a.bytes;
            EXPECT_TRUE(recorded || beside_tic || in_bad_dir) << "the file of " << where << " is lost";
        }
        if (!finished) continue;
        // After the rerun: exactly one of tossed, held or bad.
        if (!a.area) {
            EXPECT_TRUE(in_bad && !in_inbound && !recorded) << where;
            const std::string reason = read_whole_file(dir / (std::string("BAD/") + a.tic + ".reason"));
            EXPECT_EQ(reason.substr(0, reason.find('\n')), "area") << where;
        } else if (!a.payload_present) {
            EXPECT_TRUE(in_inbound && !in_bad && !recorded) << where;
        } else {
            EXPECT_TRUE(recorded == 1 && !in_inbound && !in_bad) << where;
            EXPECT_FALSE(there(dir / (std::string("IN/") + a.file))) << where;
        }
    }
}

TEST(TossCrash, NothingIsLostWhereverTheTossStops) {
    unsigned long n = 1;
    for (; n < 400; ++n) {
        scratch_dir dir;
        write_bbs(dir);
        if (!toss_killed_at(dir, n)) break;  // the toss made fewer changes than n
        check_nothing_lost(dir, false, n);
        EXPECT_FALSE(toss_killed_at(dir, 0));
        check_nothing_lost(dir, true, n);
        if (HasFailure()) break;
    }
    EXPECT_GT(n, 10u) << "the toss made too few changes to be interrupted";
    EXPECT_LT(n, 400u);
}

}  // namespace
