// The hostile BBS against what the program writes and shows: an export
// aimed at each of the BBS's files (by name and through a link), links
// standing in an export's directory, and control bytes (a clear-screen
// sequence, a bell, a window-title sequence) in descriptions, extended
// descriptions, a --list file and a lock holder's process name. No BBS file
// may change and no control byte may reach a terminal raw.
#include "tests/hostile/hostile_bbs.h"
#include "tests/hostile/headless_loop.h"

#include "app/bbsdata/bbs_files.h"
#include "app/change/change_apply.h"
#include "app/dialogs/message_box.h"
#include "app/dialogs/tags.h"
#include "app/frame/interactive.h"
#include "app/frame/main_menu.h"
#include "platform/bbs_lock.h"
#include "run_program.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/support/other_process.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <sys/prctl.h>

using namespace hostile;

namespace {

// What a hostile caller types as a description: clear the screen, ring the
// bell, set the terminal's title.
const std::string clear_screen = "\x1b[2J";
const std::string title = "\x1b]0;owned\x07";
const std::string hostile_text = clear_screen + "\x07" + title;
// A process name (at most 15 bytes) made of the same.
const std::string hostile_name = "\x1b]0;pwn\x07\x1b[2J";

struct hostile_dir : ::testing::Test {
    fs::path work;
    void SetUp() override {
        char templ[] = "/tmp/ambrel-hostile-out-XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        work = templ;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(work, ec);
    }
    fs::path root() const { return work / "bbs"; }
};

program_result util(const fs::path &cwd, const std::vector<std::string> &args) {
    run_settings s;
    s.capture_err = true;
    s.env = {{"AMBREL_JOURNAL", "off"}};
    return run_program(ambrelutil_program, args, cwd.string(), s);
}

// The control bytes in a text, other than its line ends, as "\xHH" each.
std::string controls_in(const std::string &text) {
    std::string found;
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\n') || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            found += hex;
        }
    return found;
}

// ------------------------------------------------------ hostile export targets

TEST_F(hostile_dir, an_export_aimed_at_a_bbs_file_is_refused_and_writes_nothing) {
    bbs b(root());
    const std::vector<std::pair<std::string, std::string>> bbs_files = {
        {"CONFIG.DAT", "CONFIG.DAT"},
        {dirs_dat, "DATA\\dirs.dat"},
        {dir_file, "DATA\\HOSTILE.dir"},
        {ext_file, "DATA\\HOSTILE.EXT"},
        {"DATA/SOUND.dir", "DATA\\SOUND.dir"},
        {"FILES/H/one.zip", "FILES\\H\\one.zip"},
        {"FILES/H/new.zip", "FILES\\H\\new.zip"},  // on disk, not yet recorded
    };
    int n = 0;
    for (const auto &[file, named] : bbs_files) {
        const std::string link = "LINK" + std::to_string(n++) + ".TXT";
        fs::create_symlink(file, b.at(link));
        for (const std::string &target : {file, link}) {
            for (const char *format : {"text", "utf8", "json"}) {
                SCOPED_TRACE(target + " as " + format);
                const tree_state before = snapshot(root());
                const program_result r =
                    util(root(), {"export", "master", "255", (root() / target).string(), "--format", format});
                EXPECT_EQ(r.status, 1);
                EXPECT_NE(r.err.find("ambrelutil: error: " + (root() / target).string() +
                                     ": cannot create: is the BBS file " + named),
                          std::string::npos)
                    << r.err;
                EXPECT_EQ(snapshot(root()), before) << "the refusal changed the BBS";
            }
        }
    }
}

TEST_F(hostile_dir, links_in_the_export_directory_are_replaced_never_followed) {
    bbs b(root());
    b.write("OUTSIDE", {'s', 'e', 'c', 'r', 'e', 't'});
    b.write("OUTSIDE2", {'o', 't', 'h', 'e', 'r'});
    fs::create_directories(work / "out");
    // The first area's list through a symbolic link, the second's through a
    // second name of a file outside the BBS.
    fs::create_symlink(root() / "OUTSIDE", work / "out" / "HOSTILE.BBS");
    fs::create_hard_link(root() / "OUTSIDE2", work / "out" / "SOUND.BBS");
    const tree_state before = snapshot(root());
    const program_result r = util(root(), {"export", "list", "files-bbs", "--out", (work / "out").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(snapshot(root()), before) << "a file the links lead to changed";
    for (const char *name : {"HOSTILE.BBS", "SOUND.BBS"}) {
        const fs::path p = work / "out" / name;
        EXPECT_FALSE(fs::is_symlink(p)) << name;
        EXPECT_EQ(fs::hard_link_count(p), 1u) << name;
    }
    EXPECT_NE(text_of(read_file(work / "out" / "HOSTILE.BBS")).find("First file"), std::string::npos);
    EXPECT_NE(text_of(read_file(work / "out" / "SOUND.BBS")).find("Kept file"), std::string::npos);

    // A link there to a file of the BBS: refused by the same check as the
    // master list, and nothing written.
    fs::remove(work / "out" / "HOSTILE.BBS");
    fs::create_symlink(root() / dir_file, work / "out" / "HOSTILE.BBS");
    const program_result again = util(root(), {"export", "list", "files-bbs", "1", "--out", (work / "out").string()});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("is the BBS file DATA\\HOSTILE.dir"), std::string::npos) << again.err;
    EXPECT_EQ(snapshot(root()), before);
    EXPECT_TRUE(fs::is_symlink(work / "out" / "HOSTILE.BBS"));
}

// --------------------------------------------------- control-byte descriptions

// The first area's records with the hostile text in a description and in an
// extended description.
void hostile_descriptions(const bbs &b) {
    b.set_records(3, {record("ONE     .ZIP", hostile_text, 1, true), record("TWO     .ZIP", "Plain " + title, 2, false),
                      record("THREE   .TXT", "Third file", 3, true)});
    b.write(ext_file, concat({ext_entry_bytes("ONE     .ZIP", title + " ext " + clear_screen + "\r\n"),
                              ext_entry_bytes("THREE   .TXT", "\x07\x07\r\n")}));
}

TEST_F(hostile_dir, control_bytes_in_descriptions_are_shown_as_text) {
    bbs b(root());
    hostile_descriptions(b);
    const program_result listed = util(root(), {"files", "1"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(controls_in(listed.out + listed.err), "") << listed.out;
    // ESC and BEL as the CP437 characters of their positions.
    EXPECT_NE(listed.out.find("\xe2\x86\x90[2J\xe2\x80\xa2\xe2\x86\x90]0;owned\xe2\x80\xa2"), std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("| \xe2\x86\x90]0;owned\xe2\x80\xa2 ext \xe2\x86\x90[2J"), std::string::npos)
        << listed.out;

    // JSON escapes them and keeps the bytes.
    const program_result json = util(root(), {"files", "1", "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(controls_in(json.out), "");
    EXPECT_NE(json.out.find("\\u001b[2J\\u0007"), std::string::npos) << json.out;
    const nlohmann::json first = nlohmann::json::parse(json.out.substr(0, json.out.find('\n')));
    EXPECT_EQ(first["description"], hostile_text);
    EXPECT_EQ(first["extended"][0], title + " ext " + clear_screen);

    // The master list in UTF-8 on standard output.
    const program_result master = util(root(), {"export", "master", "255", "-", "--format", "utf8"});
    EXPECT_EQ(master.status, 0) << master.err;
    EXPECT_EQ(controls_in(master.out), "");
    EXPECT_NE(master.out.find("\xe2\x86\x90[2J"), std::string::npos);
}

TEST_F(hostile_dir, control_bytes_in_a_list_file_are_echoed_as_text) {
    bbs b(root());
    const std::string list = "NEW.ZIP  " + hostile_text + "\r\n  " + title + "\r\n";
    b.write("FILES.BBS", bytes(list.begin(), list.end()));
    for (bool dry : {true, false}) {
        std::vector<std::string> args = {"upload", "1", "--list", (root() / "FILES.BBS").string()};
        if (dry) args.push_back("--dry-run");
        SCOPED_TRACE(dry ? "dry run" : "upload");
        const program_result r = util(root(), args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("added: area 1 (Hostile Area): new.zip"), std::string::npos) << r.out;
        EXPECT_EQ(controls_in(r.out + r.err), "") << r.out;
        EXPECT_NE(r.out.find("\xe2\x86\x90[2J"), std::string::npos) << r.out;
    }
}

// -------------------------------------------------- a lock holder's own name

// A process that names itself with control bytes and holds the first
// area's data directory locked, or its .dir open for writing.
std::function<void()> named(const std::function<void()> &hold) {
    return [hold] {
        if (::prctl(PR_SET_NAME, hostile_name.c_str()) != 0) ::_exit(4);
        hold();
    };
}
std::function<void()> opens_for_writing(const std::string &path) {
    return [path] {
        if (::open(path.c_str(), O_RDWR) < 0) ::_exit(3);
    };
}

const std::string escaped_name = "\\x1b]0;pwn\\x07\\x1b[2J";

TEST_F(hostile_dir, a_lock_holders_name_is_shown_escaped_by_ambrelutil) {
    bbs b(root());
    other_process holder(named(locks_directory(b.at("DATA").string(), LOCK_EX)));
    ASSERT_GT(holder.pid, 0);
    const program_result r = util(root(), {"delete", "1", "TWO.ZIP"});
    holder.let_go();
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(controls_in(r.out + r.err), "") << r.err;
    EXPECT_NE(r.err.find(escaped_name + " (pid "), std::string::npos) << r.err;
}

// The boxes the full screen shows while it sorts the first area by name, as
// "title|text" lines: the wait box and every notice.
std::string boxes_of_a_sort(const fs::path &root, const fs::path &results) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(root.c_str()) != 0) ::_exit(122);
        ::setenv("AMBREL_JOURNAL", "off", 1);
        ::alarm(20);
        pf_lock_wait_ms = 300;
        plan_in_use_wait_ms = 300;
        std::vector<uint16_t> keys(6, key::down);  // item 7: sort an area
        keys.push_back(key::enter);
        keys.push_back(key::enter);  // the first area
        keys.push_back(key::enter);  // by name
        run_headless_loop(keys);
        std::string shown;
        for (const window_snapshot &w : deleted_windows::seen) {
            if (w.tile_title != any_key_title && w.tile_title != " ESC To Give Up ") continue;
            shown += w.tile_title + "|";
            for (int row = 1; row <= w.vs_rows; ++row) shown += w.text(row) + "\n";
        }
        write_text(results, shown);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return text_of(read_file(results));
}

TEST_F(hostile_dir, a_lock_holders_name_is_shown_escaped_by_the_full_screen) {
    bbs b(root());
    {
        SCOPED_TRACE("the data directory locked");
        other_process holder(named(locks_directory(b.at("DATA").string(), LOCK_EX)));
        const std::string shown = boxes_of_a_sort(root(), work / "boxes");
        EXPECT_EQ(controls_in(shown), "") << shown;
        EXPECT_NE(shown.find(" ESC To Give Up |"), std::string::npos) << "no wait box: " << shown;
        EXPECT_NE(shown.find("Locked By " + escaped_name), std::string::npos) << shown;
    }
    {
        SCOPED_TRACE("the .dir open for writing");
        other_process holder(named(opens_for_writing(b.at(dir_file).string())));
        const std::string shown = boxes_of_a_sort(root(), work / "boxes");
        EXPECT_EQ(controls_in(shown), "") << shown;
        EXPECT_NE(shown.find(" ESC To Give Up |"), std::string::npos) << "no wait box: " << shown;
        EXPECT_NE(shown.find("In Use By " + escaped_name), std::string::npos) << shown;
    }
}

}  // namespace
