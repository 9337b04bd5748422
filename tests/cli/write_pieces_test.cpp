// The pieces of ambrelutil's changing commands, in process: which records
// NAME arguments pick, command-line text as CP437, the progress line.
#include "app/cli/plan_failures.h"
#include "app/cli/named_records.h"
#include "app/cli/progress.h"
#include "app/cli/utf8_text.h"
#include "tools/samplebbs/bbs_writer.h"

#include <gtest/gtest.h>

namespace {

TEST(named_records, each_argument_takes_the_next_record_of_its_padded_name) {
    std::vector<file_record> records;
    for (const char *name : {"SAME.ZIP", "OTHER.TXT", "SAME.ZIP", "README"})
        records.push_back(make_file_record(name, "d", "u", 1, 0));
    // An entry of numbers belongs to the name at the same position and counts records from 1, so 0
    // says that the argument picked nothing.
    struct row {
        std::vector<std::string> names;
        std::vector<std::uint32_t> numbers;
    };
    // With records 1 and 3 both SAME.ZIP, three spellings of that name take 1, then 3, then find
    // none left and get 0. The three README forms pad to one name, so the first uses up record 4.
    // Wildcards are compared as plain text, and an empty argument matches no record.
    const row rows[] = {
        {{"same.zip"}, {1}},
        {{"SAME.ZIP", "same.zip", "Same.Zip"}, {1, 3, 0}},
        {{"SAME    .ZIP", "other.txt"}, {1, 2}},
        {{"readme", "README.", "README    .   "}, {4, 0, 0}},
        {{"*.ZIP", "S?ME.ZIP", "NONE.ZIP", ""}, {0, 0, 0, 0}},
    };
    for (const row &r : rows) {
        const std::vector<named_record> picked = pick_named_records(records, r.names);
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same k.
        ASSERT_EQ(picked.size(), r.numbers.size());
        for (std::size_t k = 0; k < picked.size(); ++k) {
            EXPECT_EQ(picked[k].number, r.numbers[k]) << r.names[0] << " #" << k;
            // The argument is kept as typed, neither padded nor put in upper case.
            EXPECT_EQ(picked[k].argument, r.names[k]);
        }
    }
}

TEST(utf8_text, command_line_text_becomes_cp437_and_back) {
    struct row {
        std::string utf8, cp437;
    };
    // A character without a CP437 form becomes one question mark however many bytes it had: three
    // for the euro, four for the smile. One malformed sequence leaves the whole text unchanged; in
    // the last row \xc3 opens a two-byte character but \x28 cannot continue it.
    const row rows[] = {
        {"plain ASCII", "plain ASCII"},
        {"Caf\xc3\xa9 \xe2\x96\x91\xe2\x96\x88", "Caf\x82 \xb0\xdb"},
        {"\xe2\x82\xac euro, \xf0\x9f\x98\x80 smile", "? euro, ? smile"},  // no CP437 form
        {"cut \xc3", "cut \xc3"},                                          // not UTF-8: taken as it is
        {"bad \xc3\x28", "bad \xc3("},
    };
    for (const row &r : rows) {
        EXPECT_EQ(utf8_to_cp437(r.utf8), r.cp437) << r.utf8;
        if (r.cp437.find('?') == std::string::npos && static_cast<unsigned char>(r.utf8.back()) < 0x80 &&
            r.utf8.find('\x28') == std::string::npos) {
            EXPECT_EQ(cp437_to_utf8(r.cp437), r.utf8);
        }
    }
}

TEST(progress_line, names_the_area_count_percentage_and_rate) {
    // 2 of 8 gives 25%, and 2 areas in 0.5 seconds give 4 areas/s.
    EXPECT_EQ(progress_meter::line("upload", "area 3 (Games)", 2, 8, "areas", 0.5),
              "upload: area 3 (Games): 2 of 8 areas, 25%, 4 areas/s");
    // A total of zero counts as 100%, and with no time elapsed the rate is left out, so neither
    // figure needs a division by zero.
    EXPECT_EQ(progress_meter::line("remove-missing", "area 1 (Main)", 0, 0, "areas", 0), "remove-missing: area 1 (Main): 0 of 0 areas, 100%");
}

}  // namespace

// A failed step's line names its file as the full screen's boxes do: in the
// DOS form with the plain name (never the padded one), a copy's missing or
// read-only target by its directory, the journal's own file as the host
// names it.
TEST(step_failure_text, names_the_file_in_its_dos_form) {
    struct line_case {
        step_kind kind;
        step_result result;
        const char *line;
    };
    // The wording depends on step kind and result together: a failed delete and a failed copy read
    // differently, and so do a failed delete and one whose file is in use. The directory part goes
    // to upper case while the .dir extension keeps its own.
    const line_case cases[] = {
        {step_kind::delete_download, {step_result::failed, "files/utils/Y       .ZIP"}, "FILES\\UTILS\\Y.ZIP: cannot be deleted"},
        {step_kind::copy_download,
         {step_result::failed, "files/utils/A       .ZIP"},
         "FILES\\UTILS\\A.ZIP: cannot be copied; the file was not moved"},
        {step_kind::copy_download,
         {step_result::no_target, "files/new/"},
         "FILES\\NEW\\: missing or cannot be written; the file was not moved"},
        {step_kind::delete_download,
         {step_result::in_use, "FILES\\UTILS\\Y       .ZIP", {7, "sleep", ""}},
         "FILES\\UTILS\\Y.ZIP: in use by another program; nothing was written (sleep (pid 7))"},
        {step_kind::insert_record, {step_result::changed, "data/UTILS.dir"}, "DATA\\UTILS.dir: changed since it was read; left alone"},
        {step_kind::insert_record, {step_result::journal, "/srv/bbs/data/.ambrel-journal"},
         "/srv/bbs/data/.ambrel-journal: not done"},
    };
    for (const line_case &c : cases) {
        // Only the kind is set, because the path in the expected line comes from the result.
        plan_step s;
        s.kind = c.kind;
        EXPECT_EQ(step_failure_text(s, c.result), c.line) << c.line;
    }
}
