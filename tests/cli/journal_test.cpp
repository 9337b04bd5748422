// undo and history on the command line where the journal has nothing to
// take back: their messages and exit statuses, and that neither they nor
// the read-only commands make a journal.
#include "cli_fixture.h"

#include <gtest/gtest.h>

namespace {

// One area with one file gives the commands real data to read, so a refusal or an empty listing
// comes from the state of the journal and not from a BBS without areas.
void one_area(const scratch_dir &dir) {
    write_fixture_bbs(dir, "Test BBS", {{"Main Files", "MAIN", 0, {{"GAME.ZIP", "A game", 2048}}}});
}

// One run and what it must give. The message is looked for as a part of standard error, so a row
// can hold a full line or just the piece that matters.
struct refusal {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    int status;
    const char *message;
};

TEST(ambrelutil_undo, refuses_with_a_reason_and_changes_nothing) {
    // Status 1 goes with a well-formed command that has nothing to take back, with or without
    // --dry-run or a number; status 2 goes with an operand that is not accepted as N.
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
        // Taken after the BBS is written and before the run, so the comparison at the end sees the
        // program's changes alone.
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
    // Looked at after the five commands have run on the same BBS, so a journal left by one of them
    // would still be found here.
    EXPECT_FALSE(std::filesystem::exists(dir / "DATA/.ambrel-journal"));
}

}  // namespace
