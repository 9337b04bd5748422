// ambrelutil purge end to end on a fixture whose upload times are set
// against the clock with an hour's margin (the exact boundaries are
// purge_select_test.cpp's, at a fixed clock): the report before the change
// and the last line, records and .EXT entries going with and without
// --disk, --dry-run, JSON read back, the usage errors, the journal's byte
// bound with and without --force, and undo bringing the BBS back byte for
// byte.
#include "app/bbsdata/records.h"
#include "cli_fixture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

namespace {

using nlohmann::json;

// Signed 64-bit, so that an age can be subtracted from time() without wrapping; write_aged_bbs
// narrows the difference to a record's 32-bit time last.
constexpr std::int64_t hour = 3600, day = 86400;

struct aged_file {
    const char *name;
    std::int64_t age;  // seconds before now
    std::uint16_t downloads;
    bool extended;
    // False leaves the record without a download file, the case a purge with --disk reports as no
    // file on disk.
    bool on_disk;
};

// Main Files: OLD.ZIP (20 days, never downloaded, extended description),
// HOT.ZIP (20 days, 50 downloads), EDGE.ZIP (an hour short of 10 days),
// NEW.TXT (an hour, extended description), GONE.ZIP (30 days, not on disk);
// Games: DOOM.ZIP (100 days, 3 downloads). Each file on disk holds its own
// bytes; a record's size is 1000 plus its place.
void write_aged_bbs(const scratch_dir &dir) {
    // The order matters: a file's place gives its record size, so OLD.ZIP to GONE.ZIP are 1000 to
    // 1004 bytes and the totals expected below are sums of these. The tests also pick records by
    // place, for example main.records[4] for GONE.ZIP.
    const std::vector<std::pair<const char *, std::vector<aged_file>>> areas = {
        {"MAIN",
         {{"OLD.ZIP", 20 * day, 0, true, true},
          {"HOT.ZIP", 20 * day, 50, false, true},
          {"EDGE.ZIP", 10 * day - hour, 0, false, true},
          {"NEW.TXT", hour, 0, true, true},
          {"GONE.ZIP", 30 * day, 0, false, false}}},
        {"GAMES", {{"DOOM.ZIP", 100 * day, 3, false, true}}},
    };
    // The areas are listed here without files; the loop below writes their .dir, .EXT and download
    // files itself, since upload times, counts and flags differ from record to record.
    write_fixture_bbs(dir, "Test BBS", {{"Main Files", "MAIN", 0, {}}, {"Games", "GAMES", 0, {}}});
    // Read once, so that all ages start from the same second. A purge runs a little later and sees
    // each file slightly older, which the hour in EDGE.ZIP's age absorbs: the purge would have to
    // come an hour late before EDGE.ZIP passed 10 days.
    const std::int64_t now = std::time(nullptr);
    for (const auto &[area, files] : areas) {
        std::vector<file_record> records;
        std::string ext;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const aged_file &f = files[i];
            // The size in the record is not that of the file on disk: OLD.ZIP is recorded with
            // 1000 bytes, yet its file holds the 13 bytes of "OLD.ZIP bytes". Reports and totals
            // show the recorded sizes, the journal's bound counts those on disk.
            records.push_back(make_file_record(f.name, std::string("About ") + f.name, "Test Sysop #1",
                                               static_cast<std::uint32_t>(1000 + i),
                                               static_cast<std::uint32_t>(now - f.age), f.downloads,
                                               f.extended ? file_record::extended_description_bit : 0));
            if (f.extended) ext += ext_entry_bytes(records.back().filename(), std::string(f.name) + " at length\r\n");
            if (f.on_disk) dir.write(std::string("FILES/") + area + "/" + f.name, std::string(f.name) + " bytes");
        }
        dir_header h;
        h.set_file_count(static_cast<std::uint32_t>(records.size()));
        dir.write(std::string("DATA/") + area + ".dir", dir_file_bytes(h, records));
        dir.write(std::string("DATA/") + area + ".EXT", ext);
    }
}

// The padded names of the .EXT entries of a file.
std::vector<std::string> ext_names(const std::string &path) {
    const std::string all = read_whole_file(path);
    std::vector<std::string> names;
    // An entry is 12 bytes of name, one more byte, a 16-bit length with the low byte first, then
    // the text. A length of 19 in the first entry moves at from 0 to 34. A tail shorter than the
    // 15 bytes in front of a text ends the loop.
    for (std::size_t at = 0; at + 15 <= all.size();) {
        names.push_back(all.substr(at, 12));
        // Without the casts a length byte of 128 or more would be negative where char is signed,
        // and at would move wrongly.
        at += 15 + (static_cast<unsigned char>(all[at + 13]) | static_cast<unsigned char>(all[at + 14]) << 8);
    }
    return names;
}

// Every file of the BBS by its bytes, the journal's own directory and the
// lock files left out.
std::map<std::string, std::string> bbs_bytes(const scratch_dir &dir) {
    // Keyed by path relative to the BBS, so two results compare equal when the same files hold the
    // same bytes; file times and empty directories do not count.
    std::map<std::string, std::string> all;
    for (auto it = std::filesystem::recursive_directory_iterator(dir.path());
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        if (it->path().filename() == ".ambrel-journal") {
            // Has to come before the loop's increment, which would otherwise step into the journal
            // directory.
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && !is_lock_file(it->path()))
            all[std::filesystem::relative(it->path(), dir.path()).string()] = read_whole_file(it->path().string());
    }
    return all;
}

// ambrelutil with the journal on (as by default) and its bound.
program_result run_journaled(const scratch_dir &dir, const std::vector<std::string> &args,
                             const std::string &bound = "") {
    run_settings s;
    s.capture_err = true;
    s.env = {{"AMBREL_JOURNAL", ""}, {"AMBREL_JOURNAL_BYTES", bound}, {"TZ", "UTC"}};
    return run_program(ambrelutil_program, args, dir.path(), s);
}

// The report's lines: those before the last.
std::string report_of(const std::string &out) {
    // The search starts one before the final newline, so it finds the end of the line before the
    // last. For "a\nb\n" it starts at 2, finds 1 and returns "a\n". Output of a single line has no
    // earlier newline and gives an empty report.
    const std::size_t last = out.rfind('\n', out.size() >= 2 ? out.size() - 2 : 0);
    return last == std::string::npos ? "" : out.substr(0, last + 1);
}

// What report_of leaves: the two put together are the whole output.
std::string last_line(const std::string &out) { return out.substr(report_of(out).size()); }

TEST(ambrelutil_purge, old_records_go_with_their_entries_and_with_disk_their_files) {
    struct purge_case {
        const char *name;
        std::vector<std::string> args;
        // Padded names in record order. An empty main_left stands for an untouched Main Files with
        // its five records, while an empty games_left means that no record of Games is left.
        std::vector<std::string> main_left, games_left;
        std::vector<std::string> files_gone;  // below FILES/
        std::string last;
    };
    // Worked through: 10 days take OLD, HOT and GONE, 1000 + 1001 + 1004 = 3005 bytes. Below 50
    // downloads spares HOT, leaving 2004. In the third row OLD, EDGE, NEW and GONE are below 50,
    // but NEW and EDGE are the 2 newest and stay. In the fourth *.zip passes over NEW.TXT, G*.*
    // spares GONE and HOT.* spares HOT, so OLD and EDGE go, 1000 + 1002 = 2002. DOOM.ZIP is 100
    // days old, too young for 150.
    const purge_case cases[] = {
        {"older than 10 days, records only",
         {"purge", "--all", "--older-than", "10"},
         {"EDGE    .ZIP", "NEW     .TXT"},
         {},
         {},
         "purged area 1 (Main Files): 3 files, 3005 bytes; area 2 (Games): 1 file, 1000 bytes\n"},
        {"old and little downloaded, with the files",
         {"purge", "1", "--older-than", "10", "--downloads-below", "50", "--disk"},
         {"HOT     .ZIP", "EDGE    .ZIP", "NEW     .TXT"},
         {"DOOM    .ZIP"},
         {"MAIN/OLD.ZIP"},
         "purged area 1 (Main Files): 2 files, 2004 bytes\n"},
        {"exactly 50 downloads is not below 50; keep the 2 newest",
         {"purge", "MAIN", "--downloads-below", "50", "--keep-newest", "2", "--disk"},
         {"HOT     .ZIP", "EDGE    .ZIP", "NEW     .TXT"},
         {"DOOM    .ZIP"},
         {"MAIN/OLD.ZIP"},
         "purged area 1 (Main Files): 2 files, 2004 bytes\n"},
        {"masks",
         {"purge", "--all", "--older-than", "0", "--mask", "*.zip", "--exclude", "G*.*", "--exclude", "HOT.*"},
         {"HOT     .ZIP", "NEW     .TXT", "GONE    .ZIP"},
         {},
         {},
         "purged area 1 (Main Files): 2 files, 2002 bytes; area 2 (Games): 1 file, 1000 bytes\n"},
        {"nothing old enough", {"purge", "2", "--older-than", "150"}, {}, {"DOOM    .ZIP"}, {}, "purged nothing\n"},
    };
    for (const purge_case &c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir dir;
        write_aged_bbs(dir);
        const auto before = picture_of(dir.path());
        // The dry run goes first on the same BBS: as it may write nothing, the real run then
        // starts from the same state and has to print the same report.
        std::vector<std::string> dry_args = c.args;
        dry_args.push_back("--dry-run");
        const program_result dry = run_util(dir.path(), dry_args);
        EXPECT_EQ(dry.status, 0) << dry.err;
        EXPECT_TRUE(picture_of(dir.path()) == before) << "a dry run wrote";

        const program_result r = run_util(dir.path(), c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(report_of(r.out), report_of(dry.out)) << "the dry run tells the same";
        EXPECT_EQ(last_line(r.out), c.last) << r.out;
        // The newline is cut off and put back behind the note, as in "purged nothing (dry run:
        // nothing written)".
        EXPECT_EQ(last_line(dry.out), c.last.substr(0, c.last.size() - 1) + " (dry run: nothing written)\n");

        const std::vector<std::string> main_names = names_of(dir_of(dir / "DATA/MAIN.dir"));
        if (c.main_left.empty()) {
            EXPECT_EQ(main_names.size(), 5u) << "Main Files untouched";
        } else {
            EXPECT_EQ(main_names, c.main_left);
        }
        const std::vector<std::string> games_names = names_of(dir_of(dir / "DATA/GAMES.dir"));
        EXPECT_EQ(games_names, c.games_left);
        // An extended description goes with its record, and only then.
        std::vector<std::string> ext_left;
        // Of Main Files' records OLD.ZIP and NEW.TXT were written with an extended description, so
        // the expected entries are those of the two that are still recorded, in record order.
        for (const std::string &n : main_names.empty() ? std::vector<std::string>{} : main_names)
            if (n == "OLD     .ZIP" || n == "NEW     .TXT") ext_left.push_back(n);
        if (c.main_left.empty()) ext_left = {"OLD     .ZIP", "NEW     .TXT"};
        EXPECT_EQ(ext_names(dir / "DATA/MAIN.EXT"), ext_left);
        // GONE.ZIP is not in this list, as it never had a file. In the rows without --disk
        // files_gone is empty: the records go and the files stay.
        for (const char *f : {"MAIN/OLD.ZIP", "MAIN/HOT.ZIP", "MAIN/EDGE.ZIP", "MAIN/NEW.TXT", "GAMES/DOOM.ZIP"}) {
            const bool gone = std::find(c.files_gone.begin(), c.files_gone.end(), f) != c.files_gone.end();
            EXPECT_EQ(std::filesystem::exists(dir / (std::string("FILES/") + f)), !gone) << f;
        }
    }
}

TEST(ambrelutil_purge, tells_each_record_and_each_areas_totals_before_the_last_line) {
    scratch_dir dir;
    write_aged_bbs(dir);
    run_settings s;
    s.capture_err = true;
    s.env = {{"AMBREL_JOURNAL", "off"}, {"TZ", "UTC"}};
    // Read before the purge, which removes the very records whose upload dates are expected below.
    const dir_contents main = dir_of(dir / "DATA/MAIN.dir"), games = dir_of(dir / "DATA/GAMES.dir");
    // 15 days take OLD.ZIP and HOT.ZIP (20 days), GONE.ZIP (30) and DOOM.ZIP (100); EDGE.ZIP, just
    // under 10 days, and NEW.TXT must not appear in the output.
    const program_result r =
        run_program(ambrelutil_program, {"purge", "--all", "--older-than", "15", "--disk"}, dir.path(), s);
    EXPECT_EQ(r.status, 0) << r.err;
    // The upload day of a record, in UTC (TZ=UTC above).
    auto date = [](const file_record &r) {
        const std::time_t t = static_cast<std::time_t>(r.upload_time());
        std::tm tm{};
        ::gmtime_r(&t, &tm);
        char text[16];
        std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
        return std::string(text);
    };
    EXPECT_EQ(r.out, "purge: area 1 (Main Files): OLD.ZIP: 1000 bytes, uploaded " + date(main.records[0]) +
                         ", 0 downloads, and its file\n"
                         "purge: area 1 (Main Files): HOT.ZIP: 1001 bytes, uploaded " + date(main.records[1]) +
                         ", 50 downloads, and its file\n"
                         "purge: area 1 (Main Files): GONE.ZIP: 1004 bytes, uploaded " + date(main.records[4]) +
                         ", 0 downloads, no file on disk\n"
                         "area 1 (Main Files): 3 files, 3005 bytes to purge\n"
                         "purge: area 2 (Games): DOOM.ZIP: 1000 bytes, uploaded " + date(games.records[0]) +
                         ", 3 downloads, and its file\n"
                         "area 2 (Games): 1 file, 1000 bytes to purge\n"
                         "purged area 1 (Main Files): 3 files, 3005 bytes; area 2 (Games): 1 file, 1000 bytes\n");
}

TEST(ambrelutil_purge, json_reads_back_the_records_totals_and_summary) {
    scratch_dir dir;
    write_aged_bbs(dir);
    const auto before = picture_of(dir.path());
    const program_result dry =
        run_util(dir.path(), {"purge", "1", "--older-than", "10", "--disk", "--json", "--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_TRUE(picture_of(dir.path()) == before);
    const program_result r = run_util(dir.path(), {"purge", "1", "--older-than", "10", "--disk", "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<json> lines = json_lines(r.out), dry_lines = json_lines(dry.out);
    // Three records, the area's totals and the summary. The assertions have to stop the test here,
    // as the lines are indexed below.
    ASSERT_EQ(lines.size(), 5u) << r.out;
    ASSERT_EQ(dry_lines.size(), lines.size());
    // The summary is left out of the comparison because its dry_run differs.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i], dry_lines[i]) << i;

    const std::int64_t now = std::time(nullptr);
    const char *names[] = {"OLD.ZIP", "HOT.ZIP", "GONE.ZIP"};
    const unsigned sizes[] = {1000, 1001, 1004};
    const unsigned downloads[] = {0, 50, 0};
    for (std::size_t i = 0; i < 3; ++i) {
        const json &l = lines[i];
        EXPECT_EQ(l["action"], "purge");
        EXPECT_EQ(l["area"], 1);
        EXPECT_EQ(l["area_name"], "Main Files");
        EXPECT_EQ(l["file"], names[i]);
        EXPECT_EQ(l["size"], sizes[i]);
        EXPECT_EQ(l["downloads"], downloads[i]);
        EXPECT_EQ(l["on_disk"], i != 2);
        EXPECT_EQ(l["extended"], i == 0);
        // now is taken after the purge, so the ages come out at 20 and 30 days or slightly more,
        // inside the limits.
        const std::int64_t age = now - l["upload_time"].get<std::int64_t>();
        EXPECT_GT(age, 10 * day);
        EXPECT_LT(age, 31 * day);
    }
    EXPECT_EQ(lines[3], (json{{"action", "area"}, {"area", 1}, {"area_name", "Main Files"}, {"files", 3}, {"bytes", 3005}}));
    const json area_sum = json::array({json{{"area", 1}, {"area_name", "Main Files"}, {"files", 3}, {"bytes", 3005}}});
    EXPECT_EQ(lines[4], (json{{"summary", {{"areas", area_sum}, {"files", 3}, {"bytes", 3005}, {"failed", 0}, {"dry_run", false}}}}));
    EXPECT_EQ(dry_lines[4]["summary"]["dry_run"], true);
    EXPECT_EQ(dry_lines[4]["summary"]["files"], 3);
}

TEST(ambrelutil_purge, usage_errors_change_nothing) {
    struct usage_case {
        std::vector<std::string> args;
        // A piece of the message, looked for anywhere in the error output.
        const char *message;
    };
    const usage_case cases[] = {
        {{"purge", "--all"}, "give at least one of --older-than, --downloads-below and --keep-newest"},
        {{"purge", "1", "--mask", "*.ZIP", "--disk"}, "give at least one of"},
        {{"purge", "--older-than", "3"}, "give AREA... or --all"},
        {{"purge", "1", "--all", "--older-than", "3"}, "give AREA... or --all, not both"},
        {{"purge", "9", "--older-than", "3"}, "no area \"9\""},
        {{"purge", "1", "--older-than", "-3"}, "--older-than"},
        {{"purge", "1", "--keep-newest", "x"}, "--keep-newest"},
        {{"purge", "1", "--older-than", "3", "--mask", "FILES\\*.*"}, "a mask names files of the area's own directory"},
        {{"purge", "1", "--older-than", "3", "--exclude", ""}, "a mask names files of the area's own directory"},
    };
    for (const usage_case &c : cases) {
        scratch_dir dir;
        write_aged_bbs(dir);
        const auto before = picture_of(dir.path());
        const program_result r = run_util(dir.path(), c.args);
        // Status 2 is for a wrong command line; a purge that fails or is refused while running
        // ends with 1, as in the tests below.
        EXPECT_EQ(r.status, 2) << c.message << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(picture_of(dir.path()) == before) << c.message;
    }
}

TEST(ambrelutil_purge, an_area_whose_dir_cannot_be_read_fails_and_the_others_go) {
    scratch_dir dir;
    write_aged_bbs(dir);
    std::filesystem::remove(dir / "DATA/MAIN.dir");
    std::filesystem::create_directory(dir / "DATA/MAIN.dir");  // a missing one would be an empty area
    const program_result r = run_util(dir.path(), {"purge", "--all", "--older-than", "10"});
    // One failed area makes the status 1, but the run goes on: the error names area 1, the last
    // line tells of area 2 alone, and its record is gone.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ambrelutil: error: area 1 (Main Files): DATA\\MAIN.dir: cannot open"), std::string::npos)
        << r.err;
    EXPECT_EQ(last_line(r.out), "purged area 2 (Games): 1 file, 1000 bytes\n");
    EXPECT_TRUE(names_of(dir_of(dir / "DATA/GAMES.dir")).empty());
}

// The download files --disk deletes go into the journal's trash: past the
// journal's byte bound the purge is refused, or with --force done and said
// to be beyond undo; within it undo brings back every byte.
TEST(ambrelutil_purge, the_journals_byte_bound_needs_force_and_undo_restores_the_rest) {
    // The bytes on disk count here, not the recorded sizes. GONE.ZIP is purged as well but has no
    // file, so it adds nothing to the 40.
    const std::vector<std::string> args = {"purge", "--all", "--older-than", "10", "--disk"};
    // OLD.ZIP, HOT.ZIP and DOOM.ZIP go: 13 + 13 + 14 bytes.
    const std::string held = "the download files to delete hold 40 bytes, more than the journal keeps (39 bytes, "
                             "AMBREL_JOURNAL_BYTES)";
    {
        scratch_dir dir;
        write_aged_bbs(dir);
        const auto before = picture_of(dir.path());
        // A refused run may not write, so the dry run, the real run, the JSON run and the forced
        // one can share this BBS.
        for (const bool dry_run : {true, false}) {
            std::vector<std::string> a = args;
            if (dry_run) a.push_back("--dry-run");
            const program_result r = run_journaled(dir, a, "39");
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_EQ(r.err, "ambrelutil: error: " + held +
                                 ": nothing purged; with --force they are purged and cannot be undone\n");
            EXPECT_EQ(last_line(r.out), std::string("purged nothing") + (dry_run ? " (dry run: nothing written)" : "") + "\n");
            EXPECT_TRUE(picture_of(dir.path()) == before) << "refused, it wrote";
        }
        const program_result json_run = run_journaled(dir, {"purge", "2", "--older-than", "10", "--disk", "--json"}, "13");
        EXPECT_EQ(json_run.status, 1);
        const std::vector<json> lines = json_lines(json_run.out);
        ASSERT_EQ(lines.size(), 4u) << json_run.out;
        EXPECT_EQ(lines[2], (json{{"action", "over_journal_bound"}, {"bytes", 14}, {"bound", 13}, {"forced", false}}));
        EXPECT_EQ(lines[3]["summary"]["files"], 0);
        EXPECT_TRUE(picture_of(dir.path()) == before);

        std::vector<std::string> forced = args;
        forced.push_back("--force");
        const program_result r = run_journaled(dir, forced, "39");
        EXPECT_EQ(r.status, 0) << r.err;
        // With --force the same sentence moves to the standard output and the status is 0.
        EXPECT_NE(r.out.find("forced: " + held + ": they cannot be undone\n"), std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir / "FILES/MAIN/OLD.ZIP"));
        EXPECT_EQ(names_of(dir_of(dir / "DATA/MAIN.dir")), (std::vector<std::string>{"EDGE    .ZIP", "NEW     .TXT"}));
        const program_result undo = run_journaled(dir, {"undo"}, "39");
        EXPECT_EQ(undo.status, 1) << "the entry is beyond the bound and gone: " << undo.out;
        EXPECT_FALSE(std::filesystem::exists(dir / "FILES/MAIN/OLD.ZIP"));
    }
    {
        scratch_dir dir;
        write_aged_bbs(dir);
        // Taken with bbs_bytes and not picture_of, since the journal's own directory must not
        // count as a difference after the undo.
        const auto before = bbs_bytes(dir);
        // Exactly the bound: no question (a dry run, as the entry also
        // keeps the old .dir and .EXT files, which would pass it).
        std::vector<std::string> dry = args;
        dry.push_back("--dry-run");
        // 40 bytes against a bound of 40: the purge is questioned above the bound and not at it,
        // as 39 showed.
        const program_result at_bound = run_journaled(dir, dry, "40");
        EXPECT_EQ(at_bound.status, 0) << at_bound.err;
        EXPECT_EQ(at_bound.err, "");
        EXPECT_EQ(at_bound.out.find("forced"), std::string::npos) << at_bound.out;

        const program_result r = run_journaled(dir, args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.find("forced"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
        // Without a change here, the comparison after the undo would prove nothing.
        ASSERT_NE(bbs_bytes(dir), before);
        const program_result undo = run_journaled(dir, {"undo"});
        EXPECT_EQ(undo.status, 0) << undo.err;
        EXPECT_EQ(bbs_bytes(dir), before) << "records, .EXT entries and files byte for byte";
        const program_result history = run_journaled(dir, {"history", "--json"});
        const std::vector<json> entries = json_lines(history.out);
        // Two lines come back although three runs went before, the dry run, the purge and the
        // undo; the second line is the purge's.
        ASSERT_EQ(entries.size(), 2u) << history.out;
        EXPECT_EQ(entries[1]["operation"], "ambrelutil purge");
    }
}

}  // namespace
