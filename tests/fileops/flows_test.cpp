// The operations end to end on the headless screen with scripted keys: the
// reports through their prompts and the viewer, the archive view, the virus
// scan and the shell.
#include "tests/dialogs/dialog_fixture.h"

#include "tests/fileops/search_bbs.h"

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "app/dialogs/file_listing.h"
#include "app/dialogs/tags.h"
#include "app/fileops/archive_view.h"
#include "app/fileops/new_files.h"
#include "app/fileops/search.h"
#include "app/fileops/shell.h"
#include "app/fileops/virus_scan.h"
#include "window/device/headless.h"
#include "window/device/key_words.h"

namespace fs = std::filesystem;

namespace {

// Collects the path of everything below dir, so that a test can compare before and after and find
// a temporary file left behind. Directory order is unspecified, hence a set. Only paths are
// compared: a file whose content changed goes unnoticed.
std::set<std::string> entries_of(const std::string &dir) {
    std::set<std::string> names;
    for (const auto &e : fs::recursive_directory_iterator(dir)) names.insert(e.path().string());
    return names;
}

// Base of the tests that need a BBS on disk. Each test calls make with its own areas before it
// uses bbs, which is null until then.
class FlowTest : public DialogTest {
protected:
    std::unique_ptr<search_bbs> bbs;

    void make(const std::vector<fixture_area> &fixture) { bbs = std::make_unique<search_bbs>(fixture); }
    // Finds the nth window, counted from 0, with exactly this title, in the order the windows were
    // deleted. The && reaches nth-- only for a matching title, so other windows do not use up the
    // count. The pointer leads into deleted_windows::seen and is good only until that list
    // changes.
    const window_snapshot *window_titled(const std::string &title, int nth = 0) const {
        for (const window_snapshot &w : deleted_windows::seen)
            if (w.tile_title == title && nth-- == 0) return &w;
        return nullptr;
    }
    int windows_titled(const std::string &title) const {
        int n = 0;
        for (const window_snapshot &w : deleted_windows::seen) n += w.tile_title == title;
        return n;
    }
    // Every row of a window's virtual screen, trailing blanks cut.
    static std::vector<std::string> rows_of(const window_snapshot &w) {
        std::vector<std::string> rows;
        for (int r = 1; r <= w.vs_rows; ++r) {
            // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
            // row is erased and becomes an empty string.
            std::string t = w.text(r);
            t.erase(t.find_last_not_of(' ') + 1);
            rows.push_back(t);
        }
        return rows;
    }
};

// Titles are compared whole, so the blanks at either end count. Search and find share this viewer
// title and differ in their prompts.
const char search_viewer[] = " 300 Line Limit: Keys To View / ESC To Abort";
const char new_files_viewer[] = " Search For New Files / ESC To Exit ";
const char archive_viewer[] = " List Archive Contents / ESC To Exit ";
const char search_prompt[] = " Key String To Search For In Descriptions / ESC To Abort ";
const char find_prompt[] = " Key File Mask To Search For / ESC To Abort ";
const char date_prompt[] = " Enter new limiting date in the format: MM/DD/YY: / <CR> = Current Date ";

// A search for "zip" has a hit in the descriptions of both areas and one miss, ABC.DOC, so the
// report must show both headings and leave one file out.
std::vector<fixture_area> two_areas() {
    return {{"Utilities", "UTILS", 0, {{"PKZIP.EXE", "Packs files with ZIP"}, {"ABC.DOC", "Doc file"}}},
            {"Games", "GAMES", 0, {{"AXC.ZIP", "Zipped game"}}}};
}

// --- Search and find -------------------------------------------------------

TEST_F(FlowTest, SearchShowsTheReportInTheViewerAndLeavesNoFile) {
    make(two_areas());
    const auto before = entries_of(bbs->dir.path());
    // The \r ends the entry in the prompt; the Esc after it closes the viewer.
    headless_push_text("zip\r");
    headless_push_key(key::esc);
    search_areas(bbs->config, bbs->areas.data(), bbs->count(), search_descriptions_mode);
    EXPECT_EQ(open_windows(), 0);
    EXPECT_EQ(headless_keys_left(), 0u);
    // The list is in order of deletion, and the prompt goes before the searching window, so those
    // two can be taken by position.
    ASSERT_EQ(deleted_windows::seen.size(), 3u);
    const window_snapshot &prompt = deleted_windows::seen[0], &searching = deleted_windows::seen[1];
    EXPECT_EQ(prompt.tile_title, search_prompt);
    EXPECT_EQ(prompt.x, 2);
    EXPECT_EQ(prompt.y, 2);
    EXPECT_EQ(searching.x, 1);
    EXPECT_EQ(searching.y, 13);
    // Columns 35 to 45 are 11 characters, the word with a blank on each side. The attribute below
    // is read at column 36, its first letter; 0x0E is yellow on black.
    EXPECT_EQ(searching.text(5, 35, 45), " Searching ");
    EXPECT_EQ(searching.attr(36, 5), 0x0E);
    const window_snapshot *viewer = window_titled(search_viewer);
    ASSERT_NE(viewer, nullptr);
    // The search report shows descriptions in upper case, while the find report in the next test
    // keeps them as stored.
    EXPECT_EQ(rows_of(*viewer),
              (std::vector<std::string>{"", "Utilities", std::string(36, '='), "PKZIP   .EXE  PACKS FILES WITH ZIP", "",
                                        "Games", std::string(36, '='), "AXC     .ZIP  ZIPPED GAME", ""}));
    // The report passes through the viewer, and nothing of it may remain on disk.
    EXPECT_EQ(entries_of(bbs->dir.path()), before);
}

// Enter on an empty mask stands for all files, whereas Enter on an empty search text ends the
// operation, as the cases of SearchEnds show.
TEST_F(FlowTest, FindWithEnterAloneListsEveryFile) {
    make(two_areas());
    headless_push_text("\r");
    headless_push_key(key::esc);
    search_areas(bbs->config, bbs->areas.data(), bbs->count(), find_by_mask_mode);
    EXPECT_EQ(deleted_windows::seen.front().tile_title, find_prompt);
    const window_snapshot *viewer = window_titled(search_viewer);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(rows_of(*viewer),
              (std::vector<std::string>{"", "Utilities", std::string(36, '='), "PKZIP   .EXE  Packs files with ZIP",
                                        "ABC     .DOC  Doc file", "", "Games", std::string(36, '='),
                                        "AXC     .ZIP  Zipped game", ""}));
}

struct ending_case {
    const char *name;
    int16_t mode;
    // Typed into the prompt; \r accepts the entry, \x1b is Esc and cancels it even after text.
    const char *typed;
};

class SearchEnds : public FlowTest, public ::testing::WithParamInterface<ending_case> {};

TEST_P(SearchEnds, WithoutAnyReport) {
    make(two_areas());
    headless_push_text(GetParam().typed);
    headless_push_key(key::down);  // must still be waiting afterwards
    search_areas(bbs->config, bbs->areas.data(), bbs->count(), GetParam().mode);
    EXPECT_EQ(open_windows(), 0);
    // Only the prompt was shown. A searching window or a viewer would raise the count, and a
    // viewer would also have taken the waiting Down.
    ASSERT_EQ(deleted_windows::seen.size(), 1u);
    EXPECT_EQ(headless_keys_left(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchEnds,
                         ::testing::Values(ending_case{"esc_in_search", search_descriptions_mode, "zip\x1b"},
                                           ending_case{"empty_search_text", search_descriptions_mode, "\r"},
                                           ending_case{"esc_in_find", find_by_mask_mode, "\x1b"}),
                         [](const auto &info) { return std::string(info.param.name); });

// --- New-file scan ---------------------------------------------------------

TEST_F(FlowTest, NewFileScanWithEnterAloneListsTodaysUploads) {
    make({{"New Uploads", "NEWS", 0, {{"NOW.ZIP", "x"}}}});
    const std::uint32_t now = pf_clock_seconds();
    // The records are written again with chosen upload times. Today began well under two days ago
    // at whatever hour the test runs, so OLD.ZIP, 172800 seconds back, is always before the limit.
    bbs->write_dir("NEWS", {make_file_record("NOW.ZIP", "uploaded now", "u", 2048, now),
                            make_file_record("OLD.ZIP", "two days ago", "u", 1, now - 2 * 86400)});
    headless_push_text("\r");
    headless_push_key(key::esc);
    new_file_scan(bbs->config, bbs->areas.data(), bbs->count());
    EXPECT_EQ(open_windows(), 0);
    ASSERT_EQ(deleted_windows::seen.size(), 3u);
    const window_snapshot &prompt = deleted_windows::seen[0];
    EXPECT_EQ(prompt.tile_title, date_prompt);
    EXPECT_EQ(prompt.vs_rows, 2);
    // The label takes 24 characters and the date in the form MM/DD/YY takes 8, which makes columns
    // 1 to 32.
    EXPECT_EQ(prompt.text(1, 1, 32), "Current limiting date = " + date_text(pf_local_date()));
    EXPECT_EQ(prompt.attr(1, 1), 0x0C);
    // The viewer covers the searching window and goes first.
    EXPECT_EQ(deleted_windows::seen[1].tile_title, new_files_viewer);
    const window_snapshot &searching = deleted_windows::seen[2];
    EXPECT_EQ(searching.x, 2);
    EXPECT_EQ(searching.y, 8);
    EXPECT_EQ(searching.text(5, 35, 45), " Searching ");
    // One blank and 42 equals signs, 43 characters in all.
    const std::string rule = std::string(1, ' ').append(42, '=');
    // OLD.ZIP is missing because it lies before the start of today, and the 2048 bytes of NOW.ZIP
    // are shown as 2K.
    EXPECT_EQ(rows_of(deleted_windows::seen[1]),
              (std::vector<std::string>{rule, " New Uploads", rule, " NOW     .ZIP    2K uploaded now", ""}));
}

struct date_entry_case {
    const char *name;
    const char *typed;
    // What enter_limiting_date returns: -2 when a date was taken, -1 when the entry was cancelled
    // or is no valid date.
    int16_t result;
    std::uint32_t expected;  // when entered
};

class LimitingDate : public FlowTest, public ::testing::WithParamInterface<date_entry_case> {};

TEST_P(LimitingDate, TypedDateGivesTheStartOfThatDay) {
    headless_push_text(GetParam().typed);
    // A value that no case expects. A refused entry must leave it in place, so the caller's
    // variable is written only along with the result -2.
    std::uint32_t out = 12345;
    EXPECT_EQ(enter_limiting_date(&out), GetParam().result);
    EXPECT_EQ(out, GetParam().result == -2 ? GetParam().expected : 12345u);
    EXPECT_EQ(open_windows(), 0);
}

// Two-digit years fall in both centuries: 96 gives 1996 and 03 gives 2003. The date must fill all
// eight places, so 1/1/90 with its six characters is refused although it could be read as a date.
INSTANTIATE_TEST_SUITE_P(
    Cases, LimitingDate,
    ::testing::Values(date_entry_case{"enter_alone_is_today", "\r", -2, start_of_day(pf_local_date())},
                      date_entry_case{"nineties", "05/10/96\r", -2, start_of_day({1996, 5, 10})},
                      date_entry_case{"two_thousands", "01/02/03\r", -2, start_of_day({2003, 1, 2})},
                      date_entry_case{"month_13", "13/01/90\r", -1, 0}, date_entry_case{"short", "1/1/90\r", -1, 0},
                      date_entry_case{"cancelled", "05/10/96\x1b", -1, 0},
                      // A ninth character is not taken: the field holds eight.
                      date_entry_case{"ninth_ignored", "05/10/961\r", -2, start_of_day({1996, 5, 10})}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FlowTest, InvalidDateEndsTheScanWithoutAReport) {
    make(two_areas());
    // Refused on two counts: it has seven characters, and February has no 31st day. The scan then
    // ends with the prompt as its only window.
    headless_push_text("02/31/1\r");
    new_file_scan(bbs->config, bbs->areas.data(), bbs->count());
    ASSERT_EQ(deleted_windows::seen.size(), 1u);
    EXPECT_EQ(deleted_windows::seen[0].tile_title, date_prompt);
}

// --- Archive view ----------------------------------------------------------

class ArchiveViewTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The false marks GONE.ZIP as a file that is recorded but not put on disk.
        make({{"Archives", "ARCS", 0, {{"TEST.ZIP", "a"}, {"DOC.TX", "b"}, {"GONE.ZIP", "c", 1000, false}}}});
        file_record hostile = make_file_record("X.ZIP", "d", "u", 1, 0);
        // A semicolon ends a command in a shell and a tab parts two words, so this name would
        // become a command of its own if it were pasted into a command line unquoted.
        hostile.set_filename(";TOUCH\tP.ZIP");
        bbs->write_dir("ARCS", {make_file_record("TEST.ZIP", "a", "u", 1, 0), make_file_record("DOC.TX", "b", "u", 1, 0),
                                make_file_record("GONE.ZIP", "c", "u", 1, 0), hostile});
        // On disk the name is in lower case while the record has it in upper case; the view has to
        // match the two.
        bbs->dir.write("FILES/ARCS/;touch\tp.zip", "x");
        // Prints the number of its arguments and then each one in brackets on its own line, so a
        // name that was split shows up as a higher count.
        bbs->dir.write("list.sh", "printf 'args %s\\n' \"$#\"; for a; do printf '[%s]\\n' \"$a\"; done\n");
        // Slots 0 and 2 both serve .ZIP, since the case of an extension does not matter, and the
        // ARC slot between them must be passed over. The word "again" tells the second listing
        // from the first.
        const char *entries[4][2] = {{"zip", "sh list.sh %1"}, {"ARC", "sh list.sh arc %1"},
                                     {"ZIP", "sh list.sh again %1"}, {"TX", "sh list.sh tx %1"}};
        for (int i = 0; i < 4; ++i) {
            archiver_entry e;
            e.set_extension(entries[i][0]);
            e.set_list_command(entries[i][1]);
            bbs->config.set_archiver(i, e);
        }
        // view_archive is given only a record number and takes the area from this global, so it
        // must be set before the call.
        current_area = bbs->areas[0];
    }
    std::string archive(const char *name) const { return bbs->dir / (std::string("FILES/ARCS/") + name); }
};

TEST_F(ArchiveViewTest, EveryServingEntryListsTheArchiveInTurn) {
    const auto before = entries_of(bbs->dir.path());
    // One Esc for each of the two viewers.
    headless_push_keys({key::esc, key::esc});
    view_archive(bbs->config, 1);
    EXPECT_EQ(open_windows(), 0);
    ASSERT_EQ(windows_titled(archive_viewer), 2);
    const window_snapshot &first = *window_titled(archive_viewer, 0), &second = *window_titled(archive_viewer, 1);
    EXPECT_EQ(first.x, 1);
    EXPECT_EQ(first.y, 1);
    // %1 becomes the full path of the archive, and it arrives as a single argument.
    EXPECT_EQ(rows_of(first), (std::vector<std::string>{"args 1", "[" + archive("TEST.ZIP") + "]", ""}));
    EXPECT_EQ(rows_of(second),
              (std::vector<std::string>{"args 2", "[again]", "[" + archive("TEST.ZIP") + "]", ""}));
    EXPECT_EQ(entries_of(bbs->dir.path()), before) << "the listing left a file behind";
}

TEST_F(ArchiveViewTest, HostileNameIsOneArgumentAndRunsNothing) {
    headless_push_keys({key::esc, key::esc});
    view_archive(bbs->config, 4);
    ASSERT_EQ(windows_titled(archive_viewer), 2);
    // The viewer shows the tab in the name as blanks to the next tab stop.
    const std::vector<std::string> rows = rows_of(*window_titled(archive_viewer, 0));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "args 1");
    // Only the start and the end of the row are compared, because the number of blanks the tab
    // turns into depends on how long the path before it is. The last 7 characters are the blank,
    // p.zip and the bracket.
    EXPECT_EQ(rows[1].rfind("[" + archive(";touch "), 0), 0u) << rows[1];
    EXPECT_EQ(rows[1].substr(rows[1].size() - 7), " p.zip]") << rows[1];
    // A shell that had taken the name apart would have run touch and made this file in the working
    // directory.
    EXPECT_FALSE(fs::exists(bbs->dir / "p.zip"));
}

// Templates that quote "%1" themselves, as DOS configurations do: the
// names a shell would take apart reach the program whole and run nothing
// (the program "pwn" on PATH leaves a mark when anything runs it).
TEST_F(FlowTest, AQuotedTemplateRunsNoCommandFromAName) {
    // Double quotes do not stop a shell from running what stands in backquotes or in $( ), so
    // quoting in the template alone would not protect the first two names. The other two try a
    // command separator and single quotes.
    const std::vector<std::string> names = {"`PWN`.ZIP", "$(PWN).ZIP", "A;PWN.ZIP", "A'PWN'.ZIP"};
    std::vector<fixture_file> files;
    for (const std::string &n : names) files.push_back({n, "hostile"});
    make({{"Archives", "ARCS", 0, files}});
    std::vector<file_record> records;
    for (const std::string &n : names) {
        records.push_back(make_file_record("X.ZIP", "d", "u", 1, 0));
        records.back().set_filename(n);
        std::string lower = n;
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can have.
        for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        bbs->dir.write("FILES/ARCS/" + lower, "contents of " + lower + "\n");
    }
    bbs->write_dir("ARCS", records);
    const std::string pwn = bbs->dir.write("bin/pwn", "#!/bin/sh\necho \"$0 $*\" >>\"$PWN_MARK\"\n");
    fs::permissions(pwn, fs::perms(0755));
    // The test's bin directory comes first so that pwn is found; the system directories stay
    // behind it for the shell and cat.
    env_guard path("PATH", (bbs->dir / "bin" + ":/usr/bin:/bin").c_str());
    env_guard mark("PWN_MARK", (bbs->dir / "pwned").c_str());
    archiver_entry e;
    e.set_extension("ZIP");
    // cat prints the content only if the path reached it whole, so the row checked below proves
    // that the right file was opened.
    e.set_list_command("cat \"%1\"");
    bbs->config.set_archiver(0, e);
    current_area = bbs->areas[0];
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        // Cleared for each name, so that the count below is for this view alone.
        deleted_windows::seen.clear();
        headless_push_keys({key::esc});
        // Records are numbered from 1 and the names from 0.
        view_archive(bbs->config, static_cast<int16_t>(i + 1));
        ASSERT_EQ(windows_titled(archive_viewer), 1);
        std::string lower = names[i];
        for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(rows_of(*window_titled(archive_viewer, 0)).front(), "contents of " + lower);
    }
    EXPECT_FALSE(fs::exists(bbs->dir / "pwned")) << read_whole_file(bbs->dir / "pwned");
}

TEST_F(ArchiveViewTest, NothingShownWithoutAServingEntryOrFile) {
    // Never read, since none of the four calls opens a window. A viewer or a message box would
    // take it.
    headless_push_key(key::down);
    view_archive(bbs->config, 2);  // DOC.TX: "TX " is not "TX"
    view_archive(bbs->config, 3);  // recorded, not on disk
    view_archive(bbs->config, 5);  // beyond the records
    view_archive(bbs->config, 0);
    EXPECT_TRUE(deleted_windows::seen.empty());
    EXPECT_EQ(headless_keys_left(), 1u);
}

TEST_F(ArchiveViewTest, UnreadableDirFileShowsNothing) {
    // Without the .dir file the record cannot be looked up; the view ends without a window, not
    // even a message.
    fs::remove(bbs->dir / "DATA/ARCS.dir");
    view_archive(bbs->config, 1);
    EXPECT_TRUE(deleted_windows::seen.empty());
}

// --- Virus scan ------------------------------------------------------------

const char scan_title[] = " Select Transfer Section To Virus Scan";

class VirusScanTest : public FlowTest {
protected:
    // Held as members so that the three variables stay set for the whole test and not just during
    // SetUp.
    std::unique_ptr<env_guard> scanner, log, path;

    void SetUp() override {
        FlowTest::SetUp();
        std::vector<fixture_file> files;
        // A zero is put before the numbers 1 to 9, which makes FILE01 to FILE10, so that row n of
        // the list is file n.
        for (int i = 1; i <= 10; ++i) files.push_back({"FILE" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".ZIP", "f"});
        make({{"Scan Me", "SCAN", 0, files}, {"Second", "SECOND", 0, {{"ONLY.ZIP", "o"}}}});
        // A file that was there before the scan; clearing up must take the scan's own directories
        // and leave this one.
        bbs->dir.write("TEMP/KEEP.TXT", "keep");
        archiver_entry e;
        e.set_extension("ZIP");
        // The extract command runs without a shell: a program on PATH
        // unpacks, leaving a directory that forbids writing.
        const std::string unpack = bbs->dir.write("bin/unpack", "#!/bin/sh\ncp \"$1\" . && mkdir -p s/d && touch s/d/x && chmod 500 s\n");
        fs::permissions(unpack, fs::perms(0755));
        path = std::make_unique<env_guard>("PATH", (bbs->dir / "bin" + ":/usr/bin:/bin").c_str());
        // unpack copies the archive itself into the working directory, which lets the scanner
        // report its name. It also leaves s with mode 500, whose content cannot be removed until
        // write permission is given back, so the clearing up has to do that first.
        e.set_extract_command("unpack %1");
        bbs->config.set_archiver(0, e);
        log = std::make_unique<env_guard>("SCANLOG", (bbs->dir / "scan.log").c_str());
        // Appends one line for each scan: the directory it ran in, a blank and the archive's name.
        // grep drops the directory s from the listing.
        scanner = std::make_unique<env_guard>("AMBREL_SCAN", "echo \"$PWD $(ls | grep -i zip)\" >> \"$SCANLOG\"");
    }
    // Turns the scanner's log into archive names in scan order. A line such as
    // ".../TEMP/ambrel-scan-x FILE05.ZIP" is cut at its first blank: the left part must be a
    // directory straight below TEMP with the expected prefix, and the right part is returned. A
    // missing log gives no names only if read_whole_file returns nothing for it.
    std::vector<std::string> scanned() const {
        std::vector<std::string> lines;
        std::string text = read_whole_file(bbs->dir / "scan.log"), line;
        for (char c : text) {
            if (c != '\n') {
                line += c;
                continue;
            }
            const std::string dir = line.substr(0, line.find(' '));
            EXPECT_EQ(fs::path(dir).parent_path(), fs::path(bbs->dir / "TEMP")) << line;
            EXPECT_EQ(fs::path(dir).filename().string().rfind("ambrel-scan-", 0), 0u) << line;
            lines.push_back(line.substr(line.find(' ') + 1));
            line.clear();
        }
        return lines;
    }
    // The private directories must be gone, the older file intact and the working directory back
    // where it was, since each scan runs inside a directory that is deleted afterwards.
    void expect_temp_as_before() const {
        std::vector<std::string> left;
        for (const auto &e : fs::directory_iterator(bbs->dir / "TEMP")) left.push_back(e.path().filename());
        EXPECT_EQ(left, std::vector<std::string>{"KEEP.TXT"});
        EXPECT_EQ(read_whole_file(bbs->dir / "TEMP/KEEP.TXT"), "keep");
        EXPECT_EQ(fs::current_path(), fs::path(bbs->dir.path()));
    }
    // Area 1 (Home first: the list starts on the area chosen last), then tags on files 5, 2 and 9 in that order.
    static std::vector<uint16_t> tag_five_two_nine() {
        // Four Downs lead from row 1 to 5, three Ups to 2, seven Downs to 9, with a Space at each
        // stop. The Enter that starts the scan is left to the caller, so that a test can put other
        // keys after it.
        return {key::home, key::enter, key::down, key::down, key::down, key::down, key::space, key::up, key::up, key::up,
                key::space, key::down, key::down, key::down, key::down, key::down, key::down, key::down, key::space};
    }
};

TEST_F(VirusScanTest, TaggedFilesAreScannedInTaggingOrderEachInAPrivateDirectory) {
    headless_push_keys(tag_five_two_nine());
    headless_push_key(key::enter);
    virus_scan(bbs->config, bbs->areas.data(), bbs->count());
    EXPECT_EQ(open_windows(), 0);
    // The order is that of the tagging, 5, 2, 9, and not that of the rows.
    EXPECT_EQ(scanned(), (std::vector<std::string>{"FILE05.ZIP", "FILE02.ZIP", "FILE09.ZIP"}));
    expect_temp_as_before();
    const window_snapshot *list = window_titled(scan_title);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(2, 1, 8), " Second ");
}

// After the scan the viewer shows each archive's verdict, read from the
// scanner's exit status, above what the scanner printed for it.
TEST_F(VirusScanTest, VerdictAndScannerOutputOfEachArchiveStayInTheViewer) {
    // Replaces the command set in SetUp for this test. The exit status depends on which archive
    // lies in the directory: 1 for FILE02, 2 for FILE09, and 0 for FILE05, because a case without
    // a match succeeds.
    env_guard chosen("AMBREL_SCAN",
                     "echo \"seen: $(ls | grep -i zip)\"; "
                     "case \"$(ls)\" in *FILE02*) exit 1;; *FILE09*) exit 2;; esac");
    headless_push_keys(tag_five_two_nine());
    // A key typed meanwhile would stop the scan; the viewer ends when the keys run out.
    headless_push_key(key::enter);
    virus_scan(bbs->config, bbs->areas.data(), bbs->count());
    EXPECT_EQ(headless_keys_left(), 0u);
    EXPECT_EQ(open_windows(), 0);
    const window_snapshot *viewer = window_titled(" Virus Scan Results / ESC To Exit ");
    ASSERT_NE(viewer, nullptr);
    // Each archive has its verdict, the scanner's output and a blank row. A scanner error does not
    // end the run: a verdict is given for all three.
    EXPECT_EQ(rows_of(*viewer), (std::vector<std::string>{
                                    "FILE05.ZIP: No Virus Found", "seen: FILE05.ZIP", "",
                                    "FILE02.ZIP: Virus Found", "seen: FILE02.ZIP", "",
                                    "FILE09.ZIP: Scanner Error (Exit Status 2)", "seen: FILE09.ZIP", "", ""}));
    expect_temp_as_before();
}

TEST_F(VirusScanTest, VerdictOfTheScannersExitStatus) {
    // 0 and 1 are verdicts on the archive, and other exit statuses are errors that show their
    // number, such as 127, which a shell gives for a command it cannot find. -1 stands for a
    // scanner that never ran.
    const std::pair<int, const char *> verdicts[] = {{0, "No Virus Found"},
                                                     {1, "Virus Found"},
                                                     {2, "Scanner Error (Exit Status 2)"},
                                                     {127, "Scanner Error (Exit Status 127)"},
                                                     {-1, "Scanner Could Not Be Started"}};
    for (const auto &[status, text] : verdicts) EXPECT_EQ(scan_verdict(status), text) << status;
}

TEST_F(VirusScanTest, NothingScannedShowsNoViewer) {
    // Without an extract command for ZIP the three tagged files are passed over, and with no
    // results to show the viewer is not opened.
    bbs->config.set_archiver(0, archiver_entry{});  // no archiver serves ZIP
    headless_push_keys(tag_five_two_nine());
    headless_push_key(key::enter);
    virus_scan(bbs->config, bbs->areas.data(), bbs->count());
    EXPECT_EQ(window_titled(" Virus Scan Results / ESC To Exit "), nullptr);
    EXPECT_EQ(open_windows(), 0);
}

TEST_F(VirusScanTest, AKeyStopsTheScanAfterTheCurrentFileAndIsConsumed) {
    headless_push_keys(tag_five_two_nine());
    // The second key is already waiting when the scan begins. The first file is still finished,
    // the other two are not started, and the key is taken so that it does not reach the next
    // screen.
    headless_push_keys({key::enter, key::a});
    virus_scan(bbs->config, bbs->areas.data(), bbs->count());
    EXPECT_EQ(scanned(), std::vector<std::string>{"FILE05.ZIP"});
    EXPECT_EQ(headless_keys_left(), 0u);
    expect_temp_as_before();
}

TEST_F(VirusScanTest, EnterWithoutTagsScansNothing) {
    // The Down moves the marker without tagging, which shows that Enter does not fall back on the
    // file under the marker.
    headless_push_keys({key::home, key::enter, key::down, key::enter});
    virus_scan(bbs->config, bbs->areas.data(), bbs->count());
    EXPECT_FALSE(fs::exists(bbs->dir / "scan.log"));
    EXPECT_EQ(open_windows(), 0);
}

TEST_F(VirusScanTest, DelGoesBackToTheAreaListAndItsPositionIsRemembered) {
    // Home, Down and Enter choose Second, and Del leaves its file list. The next Enter is given
    // without moving, so it chooses Second again only if the area list reopened there. Esc ends
    // the operation.
    headless_push_keys({key::home, key::down, key::enter, key::del, key::enter, key::esc});
    virus_scan(bbs->config, bbs->areas.data(), bbs->count());
    EXPECT_EQ(windows_titled(scan_title), 2);
    EXPECT_EQ(current_area.name(), "Second");  // the second showing started on the chosen area
    EXPECT_EQ(open_windows(), 0);
    // No Home this time: the position lasts from one call to the next. For that reason the other
    // scripts begin with Home.
    headless_push_keys({key::enter, key::esc});
    virus_scan(bbs->config, bbs->areas.data(), bbs->count());
    EXPECT_EQ(current_area.name(), "Second");
}

TEST_F(VirusScanTest, UnusableTempDirSkipsTheFileWithAMessage) {
    // Among these are a directory that does not exist and a path that leads to a plain file.
    // Neither may be used or replaced.
    for (const char *temp : {"NOTEMP\\", "", "TEMP\\KEEP.TXT\\"}) {
        deleted_windows::seen.clear();
        bbs->config.set_temp_dir(temp);
        // Tags the first file and starts the scan; the Esc answers the message box.
        headless_push_keys({key::home, key::enter, key::space, key::enter, key::esc});
        virus_scan(bbs->config, bbs->areas.data(), bbs->count());
        EXPECT_FALSE(fs::exists(bbs->dir / "scan.log")) << temp;
        const window_snapshot *box = window_titled(" Any Key To Continue ");
        ASSERT_NE(box, nullptr) << temp;
        EXPECT_NE(box->text(4).find("Temporary Directory Not Usable: file01.zip Skipped"), std::string::npos)
            << testing::PrintToString(rows_of(*box));
        EXPECT_EQ(headless_keys_left(), 0u);
        expect_temp_as_before();
        // The missing directory is reported, not created.
        EXPECT_FALSE(fs::exists(bbs->dir / "NOTEMP"));
    }
}

TEST_F(VirusScanTest, DefaultScannerCommand) {
    // A null value removes the variable. The guards below are set on top of one another, and an
    // empty value counts the same as none.
    env_guard unset("AMBREL_SCAN", nullptr);
    EXPECT_EQ(scanner_command(), "SCAN /NOMEM *.*");
    env_guard empty("AMBREL_SCAN", "");
    EXPECT_EQ(scanner_command(), "SCAN /NOMEM *.*");
    env_guard chosen("AMBREL_SCAN", "clamscan -r .");
    EXPECT_EQ(scanner_command(), "clamscan -r .");
}

TEST_F(VirusScanTest, EmptyAreaTableEndsAtOnce) {
    headless_push_key(key::enter);
    // The count decides and not the pointer: with 0 areas the call returns before it opens a list
    // or reads the waiting Enter.
    virus_scan(bbs->config, bbs->areas.data(), 0);
    EXPECT_TRUE(deleted_windows::seen.empty());
    EXPECT_EQ(headless_keys_left(), 1u);
}

// --- Command shell ---------------------------------------------------------

struct shell_case {
    const char *name;
    // Values for COMSPEC and, below it, SHELL; null means that the variable is not set.
    const char *processor;
    const char *shell;
    const char *chosen;
};

class CommandShell : public ::testing::TestWithParam<shell_case> {};

// COMSPEC goes before SHELL, and an empty COMSPEC is passed over as if it were not set. /bin/sh is
// left when neither gives a name.
TEST_P(CommandShell, ProcessorVariableElseShellElseBinSh) {
    env_guard processor("COMSPEC", GetParam().processor);
    env_guard shell("SHELL", GetParam().shell);
    EXPECT_EQ(command_shell(), GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandShell,
                         ::testing::Values(shell_case{"processor_variable", "/bin/dash", "/bin/bash", "/bin/dash"},
                                           shell_case{"shell", nullptr, "/bin/bash", "/bin/bash"},
                                           shell_case{"empty_processor_variable", "", "/bin/bash", "/bin/bash"},
                                           shell_case{"neither", nullptr, nullptr, "/bin/sh"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FlowTest, ShellRunsWithPromptsAndTheScreenAndDirectoryComeBack) {
    make(two_areas());
    const std::string script = bbs->dir.write(
        "shell.sh", "printf '%s|%s|%s|%s\\n' \"$0\" \"$PROMPT\" \"$PS1\" \"$(pwd)\" > \"$SHELL_LOG\"\ncd /\n");
    // The script takes the place of the shell and is started by its path, so it must be
    // executable. Its cd / changes only its own process, which the check of the working directory
    // confirms.
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    env_guard processor("COMSPEC", script.c_str());
    env_guard log("SHELL_LOG", (bbs->dir / "shell.log").c_str());
    // Both prompts are removed first, so the values the script logs can only come from run_shell.
    env_guard prompt("PROMPT", nullptr);
    env_guard ps1("PS1", nullptr);
    // Puts a window with some text on the screen, so that the comparison of screen copies has
    // something to lose.
    const int16_t w = wn_createw(5, 40, 10, 5, 1, 1, 5, 40, 0, wn_border_frame, nullptr, " List ");
    wn_openw(w);
    vs_printstr(w, 0, 15, 0, " some item");
    const std::string screen = screen_copy();
    const fs::path cwd = fs::current_path();

    // Descriptor 1 is redirected to a temporary file, not just the stdout stream, so that output
    // written straight to the descriptor is caught as well.
    std::FILE *out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    // Empties the buffer while descriptor 1 still leads to the old output; otherwise earlier text
    // would land in the temporary file.
    std::fflush(stdout);
    const int saved = dup(1);
    dup2(fileno(out), 1);
    run_shell();
    // Must come before descriptor 1 is put back, or text still in the buffer would go to the real
    // output and be missing from the file.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);

    EXPECT_EQ(stream_text(out), "Type EXIT<- to Return to Ambrel\n");
    std::fclose(out);
    // $0 is the script, so it was run directly. The prompt codes arrive unexpanded, and the shell
    // started in the directory the program was in.
    EXPECT_EQ(read_whole_file(bbs->dir / "shell.log"),
              script + "|[AMBREL] $p$g|[AMBREL] $PWD>|" + cwd.string() + "\n");
    EXPECT_EQ(screen_copy(), screen);
    EXPECT_EQ(fs::current_path(), cwd);
    // The text cursor is off again once the shell has ended.
    EXPECT_EQ(v_state.cursor_enabled, 0);
    // The PROMPT entry stays in the environment for later shells.
    EXPECT_STREQ(std::getenv("PROMPT"), "[AMBREL] $p$g");
    wn_delw(w);
}

}  // namespace
