#include "app/cli/program.h"

#include "app/journal/journal.h"
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/messages.h"
#include "app/version.h"
#include "platform/system.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <iostream>

namespace {

// The help of a command, named as it is typed ("ambrelutil export master").
void print_usage(const CLI::App &app) {
    std::string prev;
    for (const CLI::App *up = app.get_parent(); up; up = up->get_parent())
        prev = up->get_name() + (prev.empty() ? "" : " ") + prev;
    std::fflush(stdout);
    std::cerr << app.help(prev, CLI::AppFormatMode::Normal) << std::flush;
}

}  // namespace

int ambrelutil_main(int argc, char **argv) {
    CLI::App app{"ambrelutil: the file areas of a BBS from the command line, without a screen.", "ambrelutil"};
    app.set_version_flag("--version", std::string("ambrelutil ") + program_version);
    app.require_subcommand(1, 1);
    app.fallthrough(false);
    std::string bbs_dir = ".";
    app.add_option("--bbs", bbs_dir, "the directory holding the BBS's CONFIG.DAT (default: .)")->option_text("DIR");

    areas_options areas;
    CLI::App *areas_cmd = app.add_subcommand("areas", "number, name, files, max files, dsl and download path of each area");
    areas_cmd->add_flag("--json", areas.json, "one JSON object per area and line");

    files_options files;
    CLI::App *files_cmd = app.add_subcommand("files", "the records of an area: name, size or N/A, date, downloads, description, extended description");
    files_cmd->add_option("AREA", files.area, "the area's number, name or data file name")->required()->option_text("AREA");
    files_cmd->add_flag("--json", files.json, "one JSON object per record and line");

    CLI::App *export_cmd = app.add_subcommand("export", "write the master file list or description lists");
    export_cmd->require_subcommand(1, 1);
    export_master_options master;
    CLI::App *master_cmd = export_cmd->add_subcommand("master", "the master file list for a security level");
    master_cmd->add_option("LEVEL", master.level, "the download security level, 0-255")->required()->check(CLI::Range(0, 255));
    master_cmd->add_option("FILE", master.file, "the list file to write (- for standard output)")->required()->option_text("FILE");
    master_cmd->add_option("--format", master.format, "text (the BBS's bytes, as `ambrel LEVEL FILE` writes it), utf8 or json")
        ->check(CLI::IsMember({"text", "utf8", "json"}));
    export_list_options list;
    CLI::App *list_cmd = export_cmd->add_subcommand("list", "a FILES.BBS or DESCRIPT.ION list of each area into a directory");
    list_cmd->add_option("KIND", list.kind, "files-bbs or descript-ion")->required()->check(CLI::IsMember({"files-bbs", "descript-ion"}));
    list_cmd->add_option("AREA", list.areas, "areas to list (default: all)")->option_text("AREA...");
    list_cmd->add_option("--out", list.out, "the directory that receives AREA.BBS or AREA.ION per area")->required()->option_text("DIR");

    check_options check;
    CLI::App *check_cmd = app.add_subcommand("check", "report what is wrong with the file areas (exit status 3 when anything is)");
    check_cmd->add_option("AREA", check.areas, "areas to check (default: all)")->option_text("AREA...");
    check_cmd->add_flag("--content", check.content, "also find files of identical content anywhere in the BBS");
    check_cmd->add_flag("--json", check.json, "one JSON object per problem and line, then a summary");

    upload_options upload;
    CLI::App *upload_cmd = app.add_subcommand("upload", "record the new files of areas' download directories, with descriptions");
    upload_cmd->add_option("AREA", upload.areas, "areas to upload into")->option_text("AREA...");
    upload_cmd->add_flag("--all", upload.all, "every area");
    upload_cmd->add_option("--mask", upload.mask, "the DOS mask of the files to record (default: *.*)")->option_text("MASK");
    upload_cmd->add_option("--exclude", upload.exclude, "leave out the files this DOS mask matches (repeatable)")->option_text("MASK")->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    upload_cmd->add_flag("--diz", upload.diz, "take descriptions from the archives' FILE_ID.DIZ or DESC.SDI");
    upload_cmd->add_option("--list", upload.list, "take descriptions from this FILES.BBS or DESCRIPT.ION (named *.ION)")->option_text("FILE");
    upload_cmd->add_option("--description", upload.description, "the description of files that have no other")->option_text("TEXT");
    upload_cmd->add_option("--uploader", upload.uploader, "credit this name (default: the sysop)")->option_text("NAME");
    upload_cmd->add_flag("--file-date", upload.file_date, "date the records by the files' modification times");
    upload_cmd->add_flag("--skip-dupes", upload.skip_dupes, "do not record a name another area records");
    upload_cmd->add_flag("--dry-run", upload.dry_run, "print what would be done; write nothing");
    upload_cmd->add_flag("--json", upload.json, "one JSON object per file and line, then a summary");

    remove_missing_options remove_missing;
    CLI::App *remove_missing_cmd = app.add_subcommand("remove-missing", "remove the records of files missing from the download directories");
    remove_missing_cmd->add_option("AREA", remove_missing.areas, "areas to clean (default: all)")->option_text("AREA...");
    remove_missing_cmd->add_flag("--dry-run", remove_missing.dry_run, "print what would be done; write nothing");
    remove_missing_cmd->add_flag("--json", remove_missing.json, "one JSON object per record and line, then a summary");

    move_options move;
    CLI::App *move_cmd = app.add_subcommand("move", "move named files, records and extended descriptions to another area");
    move_cmd->add_option("AREA", move.area, "the area the files are in")->required()->option_text("AREA");
    move_cmd->add_option("NAME", move.names, "the files' names (DOS names, any case)")->required()->option_text("NAME...");
    move_cmd->add_option("--to", move.to, "the area to move them to")->required()->option_text("AREA");
    move_cmd->add_flag("--dry-run", move.dry_run, "print what would be done; write nothing");

    delete_options del;
    CLI::App *delete_cmd = app.add_subcommand("delete", "remove named files' records and extended descriptions from an area");
    delete_cmd->add_option("AREA", del.area, "the area the files are in")->required()->option_text("AREA");
    delete_cmd->add_option("NAME", del.names, "the files' names (DOS names, any case)")->required()->option_text("NAME...");
    delete_cmd->add_flag("--disk", del.disk, "also delete the files from the download directory");
    delete_cmd->add_flag("--dry-run", del.dry_run, "print what would be done; write nothing");

    undo_options undo;
    CLI::App *undo_cmd = app.add_subcommand("undo", "take back the last operation in the journal, or entry N and every later one");
    undo_cmd->add_option("N", undo.entry, "the journal entry to take back with every later one (see: history)")
        ->check(CLI::PositiveNumber)->option_text("N");
    undo_cmd->add_flag("--dry-run", undo.dry_run, "show what undo would do, change nothing");

    history_options history;
    CLI::App *history_cmd = app.add_subcommand("history", "the journal's entries, newest first: number, time, operation, areas, files, undone");
    history_cmd->add_flag("--json", history.json, "one JSON object per entry and line");

    app.footer("Exit status: 0 done (check: nothing found), 1 failed, 2 usage, 3 check found problems.");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp &e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion &e) {
        return app.exit(e);
    } catch (const CLI::ParseError &e) {
        print_error(e.what());
        const CLI::App *where = &app;
        for (CLI::App *sub : app.get_subcommands()) {
            where = sub;
            for (CLI::App *subsub : sub->get_subcommands()) where = subsub;
        }
        print_usage(*where);
        return cli_usage;
    }

    // Paths named on the command line are taken from the directory the program
    // was started in, before it changes into the BBS's directory.
    master.file = pf_absolute_host_path(master.file);
    list.out = pf_absolute_host_path(list.out);
    if (!upload.list.empty()) upload.list = pf_absolute_host_path(upload.list);
    if (!pf_set_host_cwd(bbs_dir)) {
        print_error(file_error(bbs_dir, "cannot change into the BBS's directory", errno));
        return cli_failed;
    }
    bbs_session bbs;
    if (!open_bbs(bbs)) return cli_failed;

    int status = cli_failed;
    const CLI::App *ran = nullptr;
    // A command that changes the BBS is one journal entry.
    journal_operation recorded("ambrelutil " + app.get_subcommands().front()->get_name(), bbs.config);
    if (undo_cmd->parsed()) {
        recorded.finish();  // undo records itself
        status = run_undo(bbs, undo), ran = undo_cmd;
    } else if (history_cmd->parsed()) {
        status = run_history(bbs, history), ran = history_cmd;
    } else if (areas_cmd->parsed()) {
        status = run_areas(bbs, areas), ran = areas_cmd;
    } else if (files_cmd->parsed()) {
        status = run_files(bbs, files), ran = files_cmd;
    } else if (master_cmd->parsed()) {
        status = run_export_master(bbs, master), ran = master_cmd;
    } else if (list_cmd->parsed()) {
        status = run_export_list(bbs, list), ran = list_cmd;
    } else if (check_cmd->parsed()) {
        status = run_check(bbs, check), ran = check_cmd;
    } else if (upload_cmd->parsed()) {
        status = run_upload(bbs, upload), ran = upload_cmd;
    } else if (remove_missing_cmd->parsed()) {
        status = run_remove_missing(bbs, remove_missing), ran = remove_missing_cmd;
    } else if (move_cmd->parsed()) {
        status = run_move(bbs, move), ran = move_cmd;
    } else if (delete_cmd->parsed()) {
        status = run_delete(bbs, del), ran = delete_cmd;
    }
    if (!recorded.finish()) {
        print_error("the journal could not be written: " + recorded.failure());
        if (status == cli_done) status = cli_failed;
    }
    if (status == cli_usage && ran) print_usage(*ran);
    std::fflush(stdout);
    if (std::ferror(stdout)) {
        print_error("standard output: cannot write");
        return cli_failed;
    }
    return status;
}
