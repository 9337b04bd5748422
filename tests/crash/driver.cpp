// Runs one file operation on the headless screen with a fixed script of
// keys, in the BBS of the current directory (see crash_bbs.h), and exits 0
// when it has run to its end. The write gate's trigger comes from the
// environment (tests/support/gate_settings.h): the crash test kills the
// operation at every change it makes to the disk, the fault test makes each
// change fail in turn.
//
//   crash_driver upload|move|delete|sort|add-area|delete-area
//   crash_driver upload-one|move-one|delete-one|sort-one|change-info|rename|batch-list
//   crash_driver sort-all [ROUNDS]      Sort Files(ALL) by name, ROUNDS times (1)
//   crash_driver upload-all N           Upload Files(ALL), mask *.*, the first
//                                       N files offered uploaded
//   crash_driver insert-loop N PREFIX   N records PREFIX0001.ZIP.. inserted into
//                                       ALPHA one by one, 1 ms apart, as uploads do
//
//   crash_driver move-all               every record of ALPHA to CHARLIE in one
//                                       plan, with no screen, as ambrelutil move
//                                       makes it
//   crash_driver undo                   takes back the journal's last operation
//   crash_driver purge                  ambrelutil purge ALPHA --older-than 3650
//                                       --downloads-below 20000 --disk: BETA.ZIP
//                                       and MU.TXT (extended description) go
//
// With AMBREL_TEST_NO_LOCKS=1 the locks and the open-file check are off (to
// show what they guard against).
// With CRASH_JOURNAL set in the environment the operation is recorded in the
// journal, as the menu loop records it (one entry for the whole operation);
// purge, as ambrelutil records it (without CRASH_JOURNAL the journal is off).
//
// The "-one" forms work on a single file, so that every key of their script
// is taken before the first change and a failure box, whenever it comes,
// gets the Esc of the exhausted script instead of a key meant for a list.
// Move and delete gather their answers and change the disk after the last
// one, so their two-file forms have that too.
// batch-list writes the master file list LIST.TXT in batch form, its
// messages on standard output.
//
// On standard output: one line "box: TEXT" for every " Any Key To
// Continue " box shown (its rows joined by blanks), "status: N" for the
// batch list, and last "changes: C failed: F" from the gate.
#include "app/areas/manage_areas.h"
#include "app/cli/program.h"
#include "app/bbsdata/bbs_files.h"
#include "app/change/change_apply.h"
#include "app/change/file_plans.h"
#include "app/bbsdata/record_identity.h"
#include "app/bbsdata/dir_image.h"
#include "app/bbsdata/dir_read_at.h"
#include "platform/file.h"
#include "app/bbsdata/insert_record.h"
#include "platform/bbs_lock.h"
#include "app/journal/journal.h"
#include "app/journal/journal_undo.h"
#include "app/fileops/change_info.h"
#include "app/fileops/delete.h"
#include "app/fileops/move.h"
#include "app/fileops/sort_areas.h"
#include "app/fileops/upload.h"
#include "app/reports/master_list_batch.h"
#include "tests/support/gate_settings.h"
#include "window/device/key_words.h"
#include "window/memory.h"
#include "window/model.h"
#include "window/device/headless.h"
#include "window/window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
constexpr uint16_t enter = key::enter, down = key::down, space = key::space, esc = key::esc;

void keys(std::initializer_list<uint16_t> k) { headless_push_keys(std::vector<uint16_t>(k)); }

// Prints the text of an " Any Key To Continue " box as the window library
// frees it.
void note_box_and_free(void *block) {
    for (int w = 0; w < wn_max_windows; ++w) {
        const wn_window_record *win = wn_table[w];
        if (!win || !win->tiles[0] || win->tiles[0]->cells != block) continue;
        const wn_tile_record &t = *win->tiles[0];
        if (!t.title || std::strcmp(t.title, " Any Key To Continue ") != 0) continue;
        std::string text;
        for (int i = 0; i < t.vs_rows * t.vs_cols; ++i) {
            const char c = static_cast<char>(t.cells[2 * i]);
            if (c && c != ' ' && !text.empty() && text.back() == ' ' && (i % t.vs_cols == 0)) text += ' ';
            if (c && c != ' ') text += c;
            else if (!text.empty() && text.back() != ' ') text += ' ';
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        std::printf("box: %s\n", text.c_str());
    }
    std::free(block);
}

int finish(int code) {
    std::printf("changes: %lu failed: %lu\n", pf_gate_changes(), pf_gate_failed());
    std::fflush(stdout);
    return code;
}
}  // namespace

int main(int argc, char **argv) {
    if (argc < 2 || argc > 4) return 2;
    const std::string op = argv[1];
    const int count = argc > 2 ? std::atoi(argv[2]) : 1;
    if (!gate_settings::apply_from_environment()) return 2;
    if (const char *off = std::getenv("AMBREL_TEST_NO_LOCKS"); off && std::strcmp(off, "1") == 0)
        pf_lock_checks_enabled(false);
    if (op == "batch-list") {
        const int status = master_list_batch("255", 255, "LIST.TXT", stdout);
        std::printf("status: %d\n", status);
        return finish(0);
    }
    if (op == "purge") {
        if (!std::getenv("CRASH_JOURNAL")) ::setenv("AMBREL_JOURNAL", "off", 1);
        std::vector<std::string> args = {"ambrelutil", "purge", "ALPHA", "--older-than", "3650",
                                         "--downloads-below", "20000", "--disk"};
        std::vector<char *> argv_purge;
        for (std::string &a : args) argv_purge.push_back(a.data());
        argv_purge.push_back(nullptr);
        const int status = ambrelutil_main(static_cast<int>(args.size()), argv_purge.data());
        std::printf("status: %d\n", status);
        return finish(status == 0 ? 0 : 1);
    }
    config_record config;
    if (!load_config(config)) return 3;
    if (op == "undo") {
        const undo_outcome out = journal_undo(config, 0, false);
        std::printf("undo: %s\n", out.ok ? "done" : out.error.c_str());
        return finish(out.ok ? 0 : 1);
    }
    std::vector<directory_record> areas;
    const int loaded = load_area_table(config, areas);
    if (loaded < 0) return 3;
    areas.resize(max_areas);
    const int16_t n = static_cast<int16_t>(loaded);
    if (op == "insert-loop") {
        // No screen: each record goes in as its own plan, as an upload's does.
        const std::string prefix = argc > 3 ? argv[3] : "W";
        int failed = 0;
        for (int i = 1; i <= count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%s%04d.ZIP", prefix.c_str(), i);
            change_plan plan(areas.data(), n);
            plan_insert_record(plan, 0, 0, 0, new_upload_record(config, areas[0], name, "Inserted meanwhile"));
            if (apply_plan(config, plan).steps[0].code != step_result::done) ++failed;
            ::usleep(1000);  // a busy writer, not one that never lets go
        }
        std::printf("insert failures: %d\n", failed);
        return finish(0);
    }

    if (op == "move-all") {
        journal_operation recorded(op, config);
        pf_file dir = pf_open(area_dir_path(config, areas[0]), pf_mode::read_only);
        dir_image from;
        if (!dir || read_dir_image(dir, from.bytes) != dir_image_read::whole) return 3;
        move_run run(areas.data(), n, 0);
        for (std::uint32_t i = 1; i <= from.count() && from.has_record(i); ++i)
            plan_move_answer(config, run, 2, identity_of(from.record(i), i));
        const plan_result result = apply_plan(config, run.plan);
        int failed = 0;
        for (const step_result &r : result.steps) failed += r.failure() ? 1 : 0;
        std::printf("move failures: %d\n", failed);
        recorded.finish();
        return finish(0);
    }

    dev_open_headless();
    headless_set_exhausted_key(esc);
    wn_heap_release = note_box_and_free;
    v_state.cursor_enabled = 0;
    wn_default_scroll = 2;
    if (wn_init() != 0) return 4;
    std::optional<journal_operation> recorded;
    if (std::getenv("CRASH_JOURNAL")) recorded.emplace(op, config);

    if (op == "upload") {
        // ALPHA, every file; three new files, each uploaded with a description.
        keys({enter, enter});
        for (const char *d : {"First new file\r", "Second new file\r", "Third new file\r"}) {
            keys({enter});
            headless_push_text(d);
        }
        upload_to_area(config, areas.data(), n);
    } else if (op == "upload-one") {
        // ALPHA, the mask NEW2.*: the one new file NEW2.ARJ.
        keys({enter});
        headless_push_text("NEW2.*\r");
        keys({enter});
        headless_push_text("The new file\r");
        upload_to_area(config, areas.data(), n);
    } else if (op == "move-one") {
        // ALPHA's record 1 (ZETA.ZIP, with an extended description) to BRAVO.
        keys({enter, space, enter, down, enter});
        move_tagged_files(config, areas.data(), n);
    } else if (op == "delete-one") {
        // ALPHA's record 1 with its file.
        keys({enter, space, enter, enter});
        delete_tagged_files(config, areas.data(), n);
    } else if (op == "change-info") {
        // ALPHA's record 1 (ZETA.ZIP): a new description; Esc leaves the
        // queue and the listing.
        keys({enter, enter, down, enter});
        headless_push_text("Other words\r");
        keys({esc, esc});
        change_file_information(config, areas.data(), n);
    } else if (op == "rename") {
        // ALPHA's record 1 (ZETA.ZIP, with an extended description and its
        // file) gets the name ZED.ZIP.
        keys({enter, enter, enter});
        headless_push_text("zed.zip\r");
        keys({esc, esc});
        change_file_information(config, areas.data(), n);
    } else if (op == "move") {
        // ALPHA's records 1 and 3, the first to BRAVO, the second to DELTA
        // (which shares ALPHA's download directory).
        keys({enter, space, down, down, space, enter, down, enter, down, down, enter});
        move_tagged_files(config, areas.data(), n);
    } else if (op == "delete") {
        // ALPHA's records 1 and 2: the first with its file, the second only
        // from the records.
        keys({enter, space, down, space, enter, enter, down, enter});
        delete_tagged_files(config, areas.data(), n);
    } else if (op == "upload-all") {
        keys({enter});  // the mask: *.*
        for (int i = 0; i < count; ++i) {
            keys({enter});
            headless_push_text("Uploaded in a run over all areas\r");
        }
        upload_to_all_areas(config, areas.data(), n);
    } else if (op == "sort-all") {
        for (int round = 0; round < count; ++round) {
            keys({enter});  // by name
            sort_every_area(config, areas.data(), n);
        }
    } else if (op == "sort" || op == "sort-one") {
        keys({enter, enter});  // by name; ALPHA
        sort_one_area(config, areas.data(), n);
    } else if (op == "add-area") {
        keys({enter, down, enter, enter});  // a new area before BRAVO, past the box on the callers' choices
        manage_file_areas(config, areas.data(), n);
    } else if (op == "delete-area") {
        keys({down, enter, down, enter, enter});  // BRAVO goes, past the box on the callers' choices
        manage_file_areas(config, areas.data(), n);
    } else {
        return 2;
    }
    if (recorded && !recorded->finish()) std::printf("box: Could Not Write File: %s\n", recorded->failure().c_str());
    return finish(headless_keys_left() == 0 ? 0 : 1);
}
