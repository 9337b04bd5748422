// A hostile journal: entries planted in .ambrel-journal by an account that
// can write it, each naming what no operation records or keeping what is
// not the journal's own. `ambrelutil undo` (and its dry run) must exit
// non-zero, name the problem, and change nothing inside or outside the BBS;
// `history` names a damaged entry. Each entry would be carried out by an
// undo that trusted its manifest: its files hold what it claims to have
// left there.
#include "app/journal/journal_store.h"
#include "tests/crash/crash_bbs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace crash;

namespace {

// Everything below a directory: path -> kind, mode, owner, links and contents.
std::map<std::string, std::string> picture(const fs::path &top) {
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
        struct stat st {};
        ::lstat(it->path().c_str(), &st);
        std::string e = std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + " " + std::to_string(st.st_nlink);
        if (S_ISREG(st.st_mode)) e += " " + text_of(read_file(it->path()));
        out[fs::relative(it->path(), top).string()] = e;
    }
    return out;
}

std::pair<int, std::string> ambrelutil(const fs::path &root, const std::string &args) {
    const std::string command = std::string(AMBRELUTIL) + " --bbs '" + root.string() + "' " + args + " 2>&1";
    std::FILE *p = ::popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    const int status = ::pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// The "file" line of a manifest for a file as it is now (or absent).
std::string file_line(const std::string &kept, const fs::path &target, const std::string &named) {
    const journal_identity id = journal_identity_of(target.string(), true);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d %llu %lld %016llx", id.present ? 1 : 0, static_cast<unsigned long long>(id.size),
                  static_cast<long long>(id.mtime_ns), static_cast<unsigned long long>(id.hash));
    return "file " + kept + " " + buf + " " + named + "\n";
}

struct planted {
    fs::path bbs, outside, entry;  // entry: DATA/.ambrel-journal/2
    std::string bytes = "0";       // the manifest's byte count
    std::string files;             // its file lines
    bool cut = false;              // the manifest cut short
};

struct hostile_entry {
    const char *name;
    std::function<void(planted &)> plant;
    const char *named;  // what the refusal must say
};

void keep(planted &p, const std::string &content) {
    write_file(p.entry / "k1", bytes(content.begin(), content.end()));
    p.bytes = std::to_string(content.size());
}

const std::vector<hostile_entry> entries = {
    // A file outside the BBS "deleted" by the entry: undo would create it,
    // as a hard link to the planter's file.
    {"path_with_dotdot",
     [](planted &p) {
         keep(p, "planted");
         p.files = file_line("k1", p.outside / "made.txt", "../../outside/made.txt");
     },
     "is not a file the BBS's operations change"},
    // A kept name climbing out of the entry: a root-only file copied into a
    // download file.
    {"kept_name_climbing_out",
     [](planted &p) { p.files = file_line("../../../../outside/secret", p.bbs / "FILES/A/STOLEN.ZIP", "../FILES/A/STOLEN.ZIP"); },
     "not one the journal makes"},
    {"symbolic_link_in_the_entry",
     [](planted &p) {
         fs::create_symlink(p.outside / "secret", p.entry / "k1");
         p.files = file_line("k1", p.bbs / "FILES/A/STOLEN.ZIP", "../FILES/A/STOLEN.ZIP");
     },
     "not a regular file"},
    {"entry_file_is_a_hard_link",
     [](planted &p) {
         fs::create_hard_link(p.outside / "secret", p.entry / "k1");
         p.bytes = std::to_string(fs::file_size(p.outside / "secret"));
         p.files = file_line("k1", p.bbs / "FILES/A/STOLEN.ZIP", "../FILES/A/STOLEN.ZIP");
     },
     "has another name"},
    {"entry_file_is_a_fifo",
     [](planted &p) {
         ASSERT_EQ(::mkfifo((p.entry / "k1").c_str(), 0644), 0);
         p.files = file_line("k1", p.bbs / "FILES/A/STOLEN.ZIP", "../FILES/A/STOLEN.ZIP");
     },
     "not a regular file"},
    // CONFIG.DAT "replaced" by the entry: undo would write the kept bytes over it.
    {"config_dat_as_target",
     [](planted &p) {
         keep(p, "not a config");
         p.files = file_line("k1", p.bbs / "CONFIG.DAT", "../CONFIG.DAT");
     },
     "is CONFIG.DAT"},
    // A file outside the BBS "created" by the entry: undo would move it into the journal.
    {"file_outside_as_target", [](planted &p) { p.files = file_line("-", p.outside / "victim", "../../outside/victim"); },
     "is not a file the BBS's operations change"},
    {"dir_file_outside_the_data_directory",
     [](planted &p) {
         keep(p, "records");
         p.files = file_line("k1", p.outside / "OTHER.dir", "../../outside/OTHER.dir");
     },
     "is not a file the BBS's operations change"},
    // A sound-looking entry that another account can write.
    {"entry_writable_by_another_account",
     [](planted &p) {
         p.files = file_line("-", p.bbs / "FILES/A/new1.zip", "../FILES/A/new1.zip");
         fs::permissions(p.entry, fs::perms(0775));
         if (::geteuid() == 0) {
             ASSERT_EQ(::chown(p.entry.c_str(), 4321, 4321), 0);
         }
     },
     "can be written by"},
    {"manifest_cut_short",
     [](planted &p) {
         p.files = file_line("-", p.bbs / "FILES/A/new1.zip", "../FILES/A/new1.zip");
         p.cut = true;
     },
     "cut short"},
    {"sizes_that_do_not_match",
     [](planted &p) {
         keep(p, std::string(100, 'x'));
         p.bytes = "5";
         p.files = file_line("k1", p.bbs / "FILES/A/GONE.ZIP", "../FILES/A/GONE.ZIP");
     },
     "sizes do not match"},
    {"size_of_2_64_minus_1",
     [](planted &p) {
         keep(p, "tiny");
         p.bytes = "18446744073709551615";
         p.files = file_line("k1", p.bbs / "FILES/A/GONE.ZIP", "../FILES/A/GONE.ZIP");
     },
     "sizes do not match"},
};

class HostileJournal : public ::testing::TestWithParam<hostile_entry> {
protected:
    fs::path base;
    void SetUp() override {
        base = fs::temp_directory_path() / ("ambrel-hostile-journal-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(base);
        fs::create_directories(base / "outside");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(base, ec);
    }
};

TEST_P(HostileJournal, UndoRefusesNamingItAndChangesNothing) {
    planted p;
    p.bbs = base / "bbs";
    p.outside = base / "outside";
    make_crash_bbs(p.bbs);
    write_text(p.outside / "secret", "root only\n");
    fs::permissions(p.outside / "secret", fs::perms(0600));
    write_text(p.outside / "victim", "keep me\n");
    // A real entry first, so that the planted one is not alone.
    auto [made, made_text] = ambrelutil(p.bbs, "delete ALPHA BETA.ZIP");
    ASSERT_EQ(made, 0) << made_text;
    p.entry = p.bbs / "DATA/.ambrel-journal/2";
    fs::create_directories(p.entry);
    fs::permissions(p.entry, fs::perms(0755));
    GetParam().plant(p);
    if (::testing::Test::HasFatalFailure()) return;
    std::string manifest = "ambrel-journal 1\ntime 1\nbytes " + p.bytes + "\noperation planted\n" + p.files + "end\n";
    if (p.cut) manifest = manifest.substr(0, manifest.size() - 20);
    write_text(p.entry / "manifest", manifest);
    fs::permissions(p.entry / "manifest", fs::perms(0644));

    const auto before = picture(base);
    for (const char *args : {"undo --dry-run", "undo", "undo 2"}) {
        auto [status, text] = ambrelutil(p.bbs, args);
        EXPECT_NE(status, 0) << args << ": " << text;
        EXPECT_NE(text.find(GetParam().named), std::string::npos) << args << ": " << text;
        EXPECT_EQ(picture(base), before) << args << " changed something";
    }
    if (std::string(GetParam().named) == "cut short" || std::string(GetParam().named) == "sizes do not match") {
        auto [status, text] = ambrelutil(p.bbs, "history");
        EXPECT_EQ(status, 0);
        EXPECT_NE(text.find("DAMAGED"), std::string::npos) << text;
        EXPECT_NE(text.find(GetParam().named), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, HostileJournal, ::testing::ValuesIn(entries),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
