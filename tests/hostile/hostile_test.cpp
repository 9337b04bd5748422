// Every menu item (1 to 11) and every hot key (D, N, S, F, V) of the main
// loop, run on a table of damaged and hostile BBSes. Each run is a child
// process on the headless screen with a script of keys and an alarm; it
// must end by itself, not hang, not crash, never run a command made of a
// file name, and write nothing when it was only cancelled or only read.
// Where a change could not be made, the operator is told in a box.
#include "tests/hostile/hostile_bbs.h"
#include "tests/hostile/headless_loop.h"
#include "tests/support/lock_file.h"

#include "app/bbsdata/bbs_files.h"
#include "app/dialogs/message_box.h"
#include "app/dialogs/tags.h"
#include "app/frame/interactive.h"
#include "app/frame/main_menu.h"
#include "platform/system.h"
#include "tests/dialogs/dialog_fixture.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace hostile;

namespace {

// ---------------------------------------------------------------- fixtures

struct hostile_fixture {
    const char *name;
    std::function<void(const bbs &)> damage;
    // The areas' .dir file cannot be written (a change to it must be
    // reported).
    bool dir_unwritable = false;
    // Files outside every area that no run may change or remove.
    std::vector<std::string> untouchable = {};
    // The limit on the size of any file the run writes (0: none).
    rlim_t file_size_limit = 0;
    // The box an operation that changes the first area's .dir must show
    // instead of the change (nullptr: none expected).
    const char *box = nullptr;
};

bytes filled(std::size_t n, unsigned char c) { return bytes(n, c); }

// A record without a single NUL: every text runs to the end of its slot.
file_record record_without_nul() {
    file_record r;
    for (std::size_t i = 0; i < r.bytes.size(); ++i) r.bytes[i] = static_cast<unsigned char>('A' + i % 26);
    r.set_flags(file_record::extended_description_bit);
    return r;
}

const file_record one = record("ONE     .ZIP", "First file", 1, true);
const file_record two = record("TWO     .ZIP", "Second file", 2, false);
const file_record three = record("THREE   .TXT", "Third file", 3, true);

// Names a shell would take apart (the program "pwn" on the run's PATH
// leaves a mark when anything runs it) and texts a printf would take as
// conversions.
const std::vector<std::string> shell_names = {"$(PWN).ZIP", "`PWN`.ZIP", "X;PWN.ZIP", "%1|PWN.Z", "%S%N%S.ZIP", "A'B&PWN.ZIP"};

std::string lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

void shell_metacharacters(const bbs &b) {
    std::vector<file_record> records;
    bytes ext;
    unsigned seed = 20;
    for (const std::string &n : shell_names) {
        file_record r = record(n, "%s%s%n%n%x %1 $(PWN)", seed++, true);
        r.set_uploader("%n%n%s");
        records.push_back(r);
        ext = concat({ext, ext_entry_bytes(n, "%n%s%s\r\n")});
        b.write(std::string(download) + "/" + lower(n), {'z', 'i', 'p'});
    }
    b.set_records(static_cast<std::uint32_t>(records.size()), records);
    b.write(ext_file, ext);
    b.write(std::string(download) + "/;pwn;.zip", {'n', 'e', 'w'});  // offered by the upload
    b.write(dirs_dat, dirs_bytes({area("%s%n%s Area `PWN`", "HOSTILE", "FILES\\H\\"), area("Sound Area", "SOUND", "FILES\\S\\")}));
}

// Stored names that would reach outside the area's directory: up two
// levels, up one (13 bytes, no NUL), into a subdirectory, a drive. Each
// names a file that exists, so a run that resolved one would find it.
void names_leaving_the_area(const bbs &b) {
    const std::vector<std::string> names = {"..\\..\\VICTIM", "..\\CONFIG.DAT", "A/B.ZIP", "C:X.ZIP"};
    std::vector<file_record> records;
    bytes ext;
    unsigned seed = 40;
    for (const std::string &n : names) {
        file_record r = record(n, "Foreign name", seed++, true);
        std::copy(n.begin(), n.end(), r.bytes.begin());
        records.push_back(r);
        ext = concat({ext, ext_entry_bytes(n.substr(0, 12), "foreign\r\n")});
    }
    b.set_records(static_cast<std::uint32_t>(records.size()), records);
    b.write(ext_file, ext);
    b.write("VICTIM", {'v'});
    b.write("FILES/CONFIG.DAT", {'c'});
    fs::create_directories(b.at(std::string(download) + "/A"));
    b.write(std::string(download) + "/A/B.ZIP", {'b'});
    b.write(std::string(download) + "/C:X.ZIP", {'x'});
}

// The same names with templates that quote "%1" themselves, as DOS
// configurations often do.
void quoted_templates(const bbs &b) {
    shell_metacharacters(b);
    config_record config;
    const bytes image = read_file(b.at("CONFIG.DAT"));
    std::copy(image.begin(), image.end(), config.bytes.begin());
    for (int i = 0; i < 2; ++i) {
        archiver_entry e = config.archiver(i);
        e.set_list_command("cat \"%1\"");
        e.set_extract_command("cp \"%1\" .");
        config.set_archiver(i, e);
    }
    b.write("CONFIG.DAT", bytes(config.bytes.begin(), config.bytes.end()));
}

// Download files that are links to files outside every area: ONE.ZIP of
// the first area, and a link of the same name in the second area's
// directory, where a move puts it. Reading through a link is harmless; no
// run may write or remove what a link points to.
void links_in_download_dirs(const bbs &b) {
    b.write("OUTSIDE_H", {'h', 'o', 'm', 'e'});
    b.write("OUTSIDE_S", {'s', 'e', 'c', 'r', 'e', 't'});
    fs::remove(b.at(std::string(download) + "/one.zip"));
    std::error_code ec;
    fs::create_symlink("../../OUTSIDE_H", b.at(std::string(download) + "/one.zip"), ec);
    fs::create_symlink("../../OUTSIDE_S", b.at("FILES/S/one.zip"), ec);
}

void cp437_bytes(const bbs &b) {
    file_record r = record("\x8E\x99\xE1    .ZIP", "\xB0\xB1\xB2\xDB\xFF \x80\x9B\xAB", 30, true);
    r.set_uploader("\xC9\xCD\xBB");
    b.set_records(3, {r, two, three});
    b.write(ext_file, concat({ext_entry_bytes("\x8E\x99\xE1    .ZIP", "\xDA\xC4\xBF\xFE\r\n"), ext_entry_bytes("THREE   .TXT", "t\r\n")}));
    b.write(std::string(download) + "/\x8E\x99\xE1.zip", {'c', 'p'});
    b.write(dirs_dat, dirs_bytes({area("\xB3\xBA \xAE\xAF Area \xFF", "HOSTILE", "FILES\\H\\"), area("Sound Area", "SOUND", "FILES\\S\\")}));
}

const std::vector<hostile_fixture> fixtures = {
    {"sound", [](const bbs &) {}},
    {"count_beyond_file", [](const bbs &b) { b.set_records(50, {one, two, three}); }},
    {"count_all_ones", [](const bbs &b) { b.set_records(0xFFFFFFFFu, {one, two, three}); }},
    {"count_high_bits", [](const bbs &b) { b.set_records(0x00010002u, {one, two, three}); }},
    {"count_zero_records_behind", [](const bbs &b) { b.set_records(0, {one, two, three}); }},
    {"dir_cut_in_a_record", [](const bbs &b) { b.set_records(3, {one, two}, filled(77, 0x5A)); }},
    {"dir_header_cut_short", [](const bbs &b) { b.write(dir_file, filled(100, 0x01)); }},
    {"dir_empty", [](const bbs &b) { b.write(dir_file, {}); }},
    {"dir_missing", [](const bbs &b) { fs::remove(b.at(dir_file)); }},
    {"dir_is_directory", [](const bbs &b) { b.make_directory(dir_file); }},
    // A .dir that cannot be opened for reading and writing is passed over
    // (its listing shows no files); one that opens but cannot be replaced
    // must be reported.
    {"dir_unreadable", [](const bbs &b) { fs::permissions(b.at(dir_file), fs::perms::none); }},
    {"dir_read_only", [](const bbs &b) { fs::permissions(b.at(dir_file), fs::perms(0444)); }},
    {"data_dir_read_only", [](const bbs &b) { fs::permissions(b.at("DATA"), fs::perms(0555)); }, true},
    {"strings_without_nul",
     [](const bbs &b) {
         b.set_records(3, {record_without_nul(), two, three});
         directory_record full;
         full.bytes.fill('H');
         b.write(dirs_dat, dirs_bytes({area("Hostile Area", "HOSTILE", "FILES\\H\\"), full}));
     }},
    {"ext_length_9999",
     [](const bbs &b) { b.write(ext_file, ext_entry_declared("ONE     .ZIP", 9999, filled(9999, 'x'))); }},
    {"ext_length_10000",
     [](const bbs &b) { b.write(ext_file, ext_entry_declared("ONE     .ZIP", 10000, filled(10000, 'y'))); }},
    {"ext_length_65535",
     [](const bbs &b) {
         b.write(ext_file, concat({ext_entry_declared("ONE     .ZIP", 65535, filled(65535, 'z')), ext_entry_bytes("THREE   .TXT", "t\r\n")}));
     }},
    {"ext_length_65535_cut",
     [](const bbs &b) { b.write(ext_file, ext_entry_declared("ONE     .ZIP", 65535, filled(40, 'w'))); }},
    {"ext_header_cut_short",
     [](const bbs &b) { b.write(ext_file, concat({ext_entry_bytes("ONE     .ZIP", "a\r\n"), bytes{'T', 'H', 'R', 'E', 'E'}})); }},
    {"ext_empty", [](const bbs &b) { b.write(ext_file, {}); }},
    {"ext_is_directory", [](const bbs &b) { b.make_directory(ext_file); }},
    {"ext_unreadable", [](const bbs &b) { fs::permissions(b.at(ext_file), fs::perms::none); }},
    {"download_file_is_directory",
     [](const bbs &b) {
         fs::remove(b.at(std::string(download) + "/one.zip"));
         fs::create_directories(b.at(std::string(download) + "/one.zip"));
     }},
    {"download_files_empty",
     [](const bbs &b) {
         for (const char *f : {"one.zip", "two.zip", "three.txt", "new.zip"}) b.write(std::string(download) + "/" + f, {});
     }},
    {"download_dir_unreadable", [](const bbs &b) { fs::permissions(b.at(download), fs::perms::none); }},
    {"download_dir_missing", [](const bbs &b) { fs::remove_all(b.at(download)); }},
    {"dirs_dat_empty", [](const bbs &b) { b.write(dirs_dat, {}); }},
    {"dirs_dat_cut_in_a_record",
     [](const bbs &b) {
         bytes d = read_file(b.at(dirs_dat));
         d.resize(141 + 60);
         b.write(dirs_dat, d);
     }},
    {"dirs_dat_beyond_64_areas",
     [](const bbs &b) {
         std::vector<directory_record> many;
         for (int i = 0; i < 70; ++i) many.push_back(area("Area " + std::to_string(i), i == 0 ? "HOSTILE" : "SOUND", i == 0 ? "FILES\\H\\" : "FILES\\S\\"));
         b.write(dirs_dat, dirs_bytes(many));
     }},
    {"dirs_dat_is_directory", [](const bbs &b) { b.make_directory(dirs_dat); }},
    {"dirs_dat_unreadable", [](const bbs &b) { fs::permissions(b.at(dirs_dat), fs::perms::none); }},
    {"temp_dir_missing", [](const bbs &b) { fs::remove_all(b.at("TEMP")); }},
    {"shell_metacharacters", shell_metacharacters},
    {"quoted_templates", quoted_templates},
    // A .dir of 40 GB behind a sound header, sparse: damaged, never read
    // whole or copied.
    {"dir_sparse_40_gb",
     [](const bbs &b) {
         const int fd = ::open(b.at(dir_file).c_str(), O_WRONLY);
         if (fd >= 0) {
             if (::ftruncate(fd, off_t{40} << 30) != 0) {
             }
             ::close(fd);
         }
     },
     false, {}, 0, "File Damaged: DATA\\HOSTILE.dir"},
    // Every write beyond 100 bytes fails (EFBIG), as on a full disk.
    {"file_size_limit", [](const bbs &) {}, true, {}, 100},
    {"names_leaving_the_area", names_leaving_the_area, false,
     {"VICTIM", "CONFIG.DAT", "FILES/CONFIG.DAT", "FILES/H/A/B.ZIP", "FILES/H/C:X.ZIP"}},
    {"cp437_bytes", cp437_bytes},
    {"links_in_download_dirs", links_in_download_dirs, false, {"OUTSIDE_H", "OUTSIDE_S"}},
};

// -------------------------------------------------------------- operations

using keys = std::vector<uint16_t>;

keys item(int n) {
    keys k(static_cast<std::size_t>(n - 1), key::down);
    k.push_back(key::enter);
    return k;
}
keys text(const std::string &t) {
    keys k;
    for (unsigned char c : t) k.push_back(key_word_for_char(c));
    return k;
}
keys operator+(keys a, const keys &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
keys operator+(keys a, uint16_t k) {
    a.push_back(k);
    return a;
}
const keys enter = {key::enter}, esc = {key::esc}, space = {key::space}, down = {key::down};

// What a run may change in the BBS.
enum class may_write {
    nothing,  // only cancelled or only read: every file as before
    outputs,  // only the files named in `outputs` (reports asked for)
    data,     // the BBS files (the operation was asked to change them)
};

struct operation {
    const char *name;
    keys script;  // then Esc for as long as the program asks
    may_write writes;
    std::vector<std::string> outputs = {};
    bool changes_dir = false;  // changes the first area's .dir when it can
    bool sound_uses_every_key = true;  // on the sound BBS the script runs to its end
};

// Every run ends at the main menu with Esc (the keys run out into Esc).
const std::vector<operation> operations = {
    {"1 change info, looked at", item(1) + enter + enter + down + down, may_write::nothing},
    {"1 change info, description typed, then cancelled", item(1) + enter + enter + down + enter + text("%s%n") + esc,
     may_write::nothing},
    {"1 change info, description changed", item(1) + enter + enter + down + enter + text("New %s%n text") + enter,
     may_write::data, {}, true},
    {"2 master list", item(2) + text("255") + enter + text("LIST.TXT") + enter, may_write::outputs, {"LIST.TXT"}},
    {"2 master list, cancelled", item(2) + text("255") + enter + esc, may_write::nothing},
    {"3 report by dates", item(3) + text("255") + enter + text("DATES.TXT") + enter, may_write::outputs,
     {"DATES.TXT", "TEMP"}},
    {"4 delete, cancelled at the choice", item(4) + enter + space + enter + esc, may_write::nothing},
    {"4 delete, records only", item(4) + enter + space + down + space + enter + down + enter + down + enter,
     may_write::data, {}, true},
    {"4 delete, with the files", item(4) + enter + space + enter + enter, may_write::data, {}, true},
    {"5 manage areas, cancelled", item(5) + enter + esc, may_write::nothing},
    {"5 manage areas, add and delete", item(5) + enter + key::end + enter + down + enter + key::end + enter,
     may_write::data},
    {"6 move, cancelled at the target", item(6) + enter + space + enter + esc, may_write::nothing},
    {"6 move, to the second area", item(6) + enter + space + down + space + enter + down + enter, may_write::data,
     {}, true},
    {"7 sort, cancelled", item(7) + enter + esc, may_write::nothing},
    {"7 sort by name", item(7) + enter + enter, may_write::data, {}, true},
    {"8 sort all by downloads", item(8) + down + enter, may_write::data, {}, true},
    {"9 upload, each file skipped", item(9) + enter + enter + down + enter + down + enter, may_write::nothing},
    {"9 upload, cancelled at the mask", item(9) + enter + esc, may_write::nothing},
    {"9 upload", item(9) + enter + enter + enter + text("%s%n upload") + enter, may_write::data, {}, true},
    {"10 upload all, cancelled", item(10) + enter + esc, may_write::nothing},
    {"10 upload all", item(10) + enter + enter + enter + text("Found %n") + enter, may_write::data},
    {"11 virus scan", item(11) + enter + space + down + space + enter, may_write::outputs, {"TEMP"}},
    {"D shell", text("d"), may_write::nothing},
    {"N new files", text("n01/01/80") + enter + key::end + key::pgup, may_write::nothing},
    {"N in a file listing", item(1) + enter + text("n") + enter, may_write::nothing},
    {"S search descriptions", item(11) + text("s%s%n") + enter + key::end, may_write::nothing},
    {"S search for a blank", item(11) + text("s ") + enter, may_write::nothing},
    {"F find by mask", item(11) + text("f") + enter + key::pgdn, may_write::nothing},
    {"F find one name", item(7) + enter + text("f*.Z*") + enter, may_write::nothing},
    {"V view two archives", item(11) + enter + text("v") + esc + down + text("v") + esc, may_write::nothing},
    // Six files of the shell-metacharacter BBS; fewer files elsewhere.
    {"V view every archive", item(11) + enter + text("v") + esc + down + text("v") + esc + down + text("v") + esc + down +
         text("v") + esc + down + text("v") + esc + down + text("v") + esc,
     may_write::nothing, {}, false, false},
};

// ----------------------------------------------------------------- running

struct run_result {
    enum { ended, keys_left, crashed, hung, no_user } how = crashed;
    int detail = 0;
    std::string messages;  // every box shown, title and text
};

std::string window_text(const window_snapshot &w) {
    std::string out = w.tile_title + "|";
    for (int r = 1; r <= w.vs_rows; ++r) {
        std::string row = w.text(r);
        row.erase(row.find_last_not_of(' ') + 1);
        out += row + "\n";
    }
    return out;
}

// The child: runs the main loop in the BBS with the script, as an ordinary
// user when started as root, and writes the texts of the boxes it showed.
[[noreturn]] void run_child(const fs::path &root, const fs::path &results, const operation &op,
                            const hostile_fixture &fx) {
    if (::geteuid() == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(121);
    }
    if (::chdir(root.c_str()) != 0) ::_exit(122);
    const std::string path = (results / "bin").string() + ":/usr/bin:/bin";
    ::setenv("PATH", path.c_str(), 1);
    ::setenv("PWN_MARK", (results / "pwned").c_str(), 1);
    ::setenv("COMSPEC", "true", 1);
    ::setenv("AMBREL_SCAN", "true", 1);
    ::setenv("AMBREL_JOURNAL", "off", 1);  // the journal's own directory is tested by crash_tests
    ::alarm(20);
    pf_ignore_file_size_signal();  // as the program's start does
    if (fx.file_size_limit > 0) {
        const struct rlimit lim = {fx.file_size_limit, fx.file_size_limit};
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(124);
    }
    run_headless_loop(op.script);
    std::string shown;
    for (const window_snapshot &w : deleted_windows::seen)
        if (w.tile_title == any_key_title) shown += window_text(w);
    write_text(results / "messages", shown);
    ::_exit(headless_keys_left() == 0 ? 0 : 3);
}

run_result run(const fs::path &root, const fs::path &results, const operation &op, const hostile_fixture &fx) {
    fs::remove(results / "messages");
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) run_child(root, results, op, fx);
    run_result r;
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return r;
    if (WIFSIGNALED(status)) {
        r.how = WTERMSIG(status) == SIGALRM ? run_result::hung : run_result::crashed;
        r.detail = WTERMSIG(status);
    } else if (WEXITSTATUS(status) == 121) {
        r.how = run_result::no_user;
    } else if (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3) {
        r.how = WEXITSTATUS(status) == 0 ? run_result::ended : run_result::keys_left;
    } else {
        r.detail = WEXITSTATUS(status);
    }
    r.messages = text_of(read_file(results / "messages"));
    return r;
}

bool under(const std::string &path, const std::string &top) {
    return path == top || path.rfind(top + "/", 0) == 0;
}

// The differences between two pictures of the BBS, each entry with how it
// changed, leaving out the paths a run may change.
std::vector<std::string> changes(const tree_state &before, const tree_state &after, const std::function<bool(const std::string &)> &allowed) {
    std::vector<std::string> out;
    for (const auto &[p, e] : before) {
        if (allowed(p) || is_lock_file(p)) continue;
        auto it = after.find(p);
        if (it == after.end()) out.push_back("removed " + p);
        else if (!(it->second == e)) out.push_back("changed " + p);
    }
    for (const auto &[p, e] : after)
        if (!before.count(p) && !allowed(p) && !is_lock_file(p)) out.push_back("created " + p);
    return out;
}

// A file the BBS reads: dirs.dat and the areas' .dir and .EXT files.
bool bbs_file_name(const std::string &p) {
    if (p.rfind("DATA/", 0) != 0) return false;
    const std::string name = p.substr(5);
    if (name.find('/') != std::string::npos) return false;
    if (name == "dirs.dat") return true;
    const std::size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > 0 && (name.substr(dot) == ".dir" || name.substr(dot) == ".EXT" || name.substr(dot) == ".ext");
}

class HostileTable : public ::testing::TestWithParam<hostile_fixture> {
protected:
    fs::path work;
    void SetUp() override {
        char templ[] = "/tmp/ambrel-hostile-XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        work = templ;
        fs::create_directories(work / "results" / "bin");
        write_text(work / "results" / "bin" / "pwn", "#!/bin/sh\necho \"$0 $*\" >>\"$PWN_MARK\"\n");
        fs::permissions(work / "results" / "bin" / "pwn", fs::perms(0755));
        fs::permissions(work, fs::perms::all);
        fs::permissions(work / "results", fs::perms::all);
    }
    void TearDown() override {
        std::error_code ec;
        for (const auto &e : fs::recursive_directory_iterator(work, ec))
            if (e.is_directory(ec)) fs::permissions(e.path(), fs::perms::all, ec);
        fs::remove_all(work, ec);
    }
};

TEST_P(HostileTable, EveryOperationEndsCleanlyAndWritesOnlyWhatWasAsked) {
    const hostile_fixture &fx = GetParam();
    for (const operation &op : operations) {
        SCOPED_TRACE(std::string(fx.name) + " / " + op.name);
        const fs::path root = work / "bbs";
        std::error_code ec;
        fs::remove_all(root, ec);
        fs::create_directories(root);
        bbs b(root);
        fx.damage(b);
        b.open_to_all();
        fx.damage(b);  // again: the permissions it sets on top
        const tree_state before = snapshot(root);

        const run_result r = run(root, work / "results", op, fx);
        if (r.how == run_result::no_user) GTEST_SKIP() << "cannot run as an ordinary user";
        ASSERT_NE(r.how, run_result::hung) << "no end within the alarm";
        ASSERT_NE(r.how, run_result::crashed) << "ended by signal " << r.detail << " or status " << r.detail;
        EXPECT_FALSE(fs::exists(work / "results" / "pwned"))
            << "a file name ran as a command: " << text_of(read_file(work / "results" / "pwned"));
        fs::remove(work / "results" / "pwned", ec);
        if (std::string(fx.name) == "sound" && op.sound_uses_every_key) {
            EXPECT_EQ(r.how, run_result::ended) << "the script did not use every key";
        }

        const tree_state after = snapshot(root);
        switch (op.writes) {
            case may_write::nothing:
                EXPECT_EQ(changes(before, after, [](const std::string &) { return false; }), std::vector<std::string>{});
                break;
            case may_write::outputs:
                EXPECT_EQ(changes(before, after,
                                  [&](const std::string &p) {
                                      for (const std::string &o : op.outputs)
                                          if (under(p, o)) return true;
                                      return false;
                                  }),
                          std::vector<std::string>{});
                break;
            case may_write::data: {
                // Changes to the BBS files and the download directories only,
                // and no new file beside them that is not one the BBS reads.
                std::vector<std::string> c = changes(before, after, [](const std::string &p) {
                    return bbs_file_name(p) || p.rfind("FILES/", 0) == 0;
                });
                EXPECT_EQ(c, std::vector<std::string>{});
                break;
            }
        }
        for (const std::string &p : fx.untouchable) {
            EXPECT_TRUE(after.count(p) && after.at(p) == before.at(p)) << "a file outside the area changed: " << p;
        }
        // Nothing left in the data directory that the BBS could take for its
        // own: no temporaries, no half-written copies.
        for (const auto &[p, e] : after)
            if (p.rfind("DATA/", 0) == 0 && !before.count(p) && !is_lock_file(p)) {
                EXPECT_TRUE(bbs_file_name(p) && e.contents != "<dir>") << "left behind: " << p;
            }
        // A record that stays (its .dir file could not be written) keeps its
        // download file: a delete takes the record first.
        if (fx.dir_unwritable && after.at(dir_file) == before.at(dir_file)) {
            for (const auto &[p, e] : before)
                if (under(p, download)) {
                    EXPECT_TRUE(after.count(p) && after.at(p) == e)
                        << "a download file of a record still listed changed: " << p;
                }
        }
        if (fx.dir_unwritable && op.changes_dir && after.at(dir_file) == before.at(dir_file) &&
            before.at(dir_file).contents.size() > 144) {
            EXPECT_TRUE(r.messages.find("Could Not") != std::string::npos && r.messages.find("DATA\\") != std::string::npos)
                << "the .dir file was not changed and no box said so; boxes shown:\n" << r.messages;
        }
        if (fx.box && op.changes_dir) {
            EXPECT_NE(r.messages.find(fx.box), std::string::npos) << "no box said " << fx.box << "; boxes shown:\n"
                                                                   << r.messages;
        }
        if (std::string(fx.name) == "sound" && op.changes_dir) {
            EXPECT_NE(after.at(dir_file), before.at(dir_file)) << "the operation changed nothing";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HostileTable, ::testing::ValuesIn(fixtures),
                         [](const ::testing::TestParamInfo<hostile_fixture> &i) { return std::string(i.param.name); });

}  // namespace
