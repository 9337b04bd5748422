// undo and history on the command line: where the journal has nothing to
// take back, their messages and exit statuses, and that neither they nor
// the read-only commands make a journal; undo --json's objects.
#include "cli_fixture.h"

#include <gtest/gtest.h>

namespace {

// Runs ambrelutil on scratch BBS directories and checks its exit status, its output and the files
// it leaves. Each test starts from the same single area with GAME.ZIP. AMBREL_JOURNAL goes into
// the environment of a run: empty leaves the journal on, "off" switches it off. The last test is a
// chain in one directory: a delete becomes entry 1 and the undo steps build on what earlier ones
// recorded, so they can't be reordered.
void one_area(const scratch_dir &dir) {
    write_fixture_bbs(dir, "Test BBS", {{"Main Files", "MAIN", 0, {{"GAME.ZIP", "A game", 2048}}}});
}

// The message has to occur somewhere in the error output, not equal it. Status 1 is for an undo
// that finds nothing to take back, 2 for an argument that is no valid entry number, such as 0 or
// x.
struct refusal {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    int status;
    const char *message;
};

TEST(ambrelutil_undo, refuses_with_a_reason_and_changes_nothing) {
    const refusal cases[] = {
        {{"undo"}, {{"AMBREL_JOURNAL", ""}}, 1, "ambrelutil: error: the journal is empty: nothing to undo"},
        {{"undo", "--dry-run"}, {{"AMBREL_JOURNAL", ""}}, 1, "the journal is empty"},
        {{"undo", "3"}, {{"AMBREL_JOURNAL", ""}}, 1, "the journal is empty"},
        {{"undo"}, {{"AMBREL_JOURNAL", "off"}}, 1, "the journal is switched off (AMBREL_JOURNAL=off)"},
        {{"undo", "0"}, {}, 2, "N"},
        {{"undo", "x"}, {}, 2, "N"},
    };
    for (const refusal &c : cases) {
        scratch_dir dir;
        one_area(dir);
        const auto before = picture_of(dir.path());
        run_settings s;
        s.capture_err = true;
        s.env = c.env;
        const program_result r = run_program(ambrelutil_program, c.args, dir.path(), s);
        EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(picture_of(dir.path()) == before) << "undo " << c.args.back() << " changed the BBS";
    }
}

// The commands run one after another in one directory, so the single check at the end catches a
// journal made by any of them.
TEST(ambrelutil_history, lists_nothing_and_nothing_is_recorded_by_reading) {
    scratch_dir dir;
    one_area(dir);
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"areas"}, {"files", "1"}, {"check"}, {"history"}, {"history", "--json"}}) {
        run_settings on;
        on.capture_err = true;
        on.env = {{"AMBREL_JOURNAL", ""}};  // the journal as it is by default
        const program_result r = run_program(ambrelutil_program, args, dir.path(), on);
        EXPECT_TRUE(r.status == 0 || r.status == 3) << args[0] << ": " << r.err;
        if (args[0] == "history") {
            EXPECT_EQ(r.out, "");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "DATA/.ambrel-journal"));
}

program_result run_journaled(const scratch_dir &dir, const std::vector<std::string> &args) {
    run_settings s;
    s.capture_err = true;
    s.env = {{"AMBREL_JOURNAL", ""}};
    return run_program(ambrelutil_program, args, dir.path(), s);
}

// The size test has to come first: with a shorter s the unsigned subtraction would wrap round and
// compare would throw std::out_of_range.
bool ends_with(const std::string &s, const std::string &end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

TEST(ambrelutil_undo, json_tells_each_file_and_what_was_taken_back) {
    scratch_dir dir;
    one_area(dir);
    const auto before = picture_of(dir.path());
    ASSERT_EQ(run_journaled(dir, {"delete", "1", "game.zip", "--disk"}).status, 0);
    const auto deleted = picture_of(dir.path());
    const std::string file = "/FILES/MAIN/GAME.ZIP", dir_file = "/DATA/MAIN.dir";
    struct step {
        const char *what;
        std::vector<std::string> args;
        int status;
        // Compared in order: taking back the delete restores the file before the directory data,
        // and undoing that undo puts the data back first and removes the file last.
        std::vector<std::pair<std::string, std::string>> actions;  // action and the end of its path
        // Not compared where there are no actions, hence the 0 of "nothing left".
        int entry;                                                  // the entry the actions belong to
        nlohmann::json summary;
        bool deleted_after;  // the BBS as the delete left it; else as it was before
    } steps[] = {
        {"dry run", {"undo", "--dry-run", "--json"}, 0, {{"restore", file}, {"put_back", dir_file}}, 1,
         {{"ok", true}, {"undone", {1}}, {"recorded_as", nullptr}, {"rolled_back", nullptr}, {"dry_run", true}}, true},
        {"undo", {"undo", "--json"}, 0, {{"restore", file}, {"put_back", dir_file}}, 1,
         {{"ok", true}, {"undone", {1}}, {"recorded_as", 2}, {"rolled_back", nullptr}, {"dry_run", false}}, false},
        {"nothing left", {"undo", "--json"}, 1, {}, 0,
         {{"ok", false}, {"undone", nlohmann::json::array()}, {"recorded_as", nullptr}, {"rolled_back", nullptr},
          {"dry_run", false}, {"error", "every operation in the journal has been undone: nothing to undo"}},
         false},
        {"the undo undone", {"undo", "2", "--json"}, 0, {{"put_back", dir_file}, {"remove", file}}, 2,
         {{"ok", true}, {"undone", {2}}, {"recorded_as", 3}, {"rolled_back", nullptr}, {"dry_run", false}}, true},
    };
    for (const step &s : steps) {
        SCOPED_TRACE(s.what);
        const program_result r = run_journaled(dir, s.args);
        EXPECT_EQ(r.status, s.status) << r.err;
        const std::vector<nlohmann::json> lines = json_lines(r.out);
        // One line for each action and one for the summary: 3 for a plain undo, 1 when nothing is
        // left. The loop below indexes by this count, so a mismatch ends the test.
        ASSERT_EQ(lines.size(), s.actions.size() + 1) << r.out;
        for (std::size_t i = 0; i < s.actions.size(); ++i) {
            EXPECT_EQ(lines[i]["action"], s.actions[i].first);
            EXPECT_TRUE(ends_with(lines[i]["path"].get<std::string>(), s.actions[i].second)) << lines[i];
            EXPECT_EQ(lines[i]["entry"], s.entry);
        }
        EXPECT_EQ(lines.back(), nlohmann::json({{"summary", s.summary}}));
        EXPECT_EQ(r.err.empty(), s.status == 0) << r.err;
        const auto now = picture_of(dir.path());
        const auto &want = s.deleted_after ? deleted : before;
        // The journal lies below DATA and grows with each recorded undo, so just the two files the
        // delete touched are compared.
        for (const char *f : {"DATA/MAIN.dir", "FILES/MAIN/GAME.ZIP"}) {
            // GAME.ZIP is absent after the delete, so presence is compared first, and the bytes
            // only where both pictures have the file; at() would throw otherwise.
            EXPECT_EQ(now.count(f), want.count(f)) << f;
            if (now.count(f) && want.count(f)) {
                EXPECT_EQ(now.at(f).bytes, want.at(f).bytes) << f;
            }
        }
    }
}

}  // namespace
