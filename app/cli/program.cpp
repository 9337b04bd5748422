/*
 * Declares the commands as CLI11 subcommands, parses the arguments and runs the chosen command
 * inside a journal operation. The order in ambrelutil_main matters: parsing resolves paths against
 * the starting directory, then comes the change into the BBS's directory, then the opening of the
 * BBS. declare_commands fills a flat list tying each runnable command to its CLI::App, where the
 * parsed one is looked up later. A journal or standard output that cannot be written can still
 * turn a successful run into a failure.
 */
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
#include <vector>

namespace {

// The commands in the order the help lists them; export is a parent of three.
constexpr const cli_command *export_commands[] = {&export_master_command, &export_list_command, &export_html_command};
// The null in place of a declare function marks a parent: declare_commands then goes into its
// subcommands instead.
constinit const cli_command export_command{"export", "write the master file list, description lists or web pages", nullptr,
                                           export_commands};
constexpr const cli_command *commands[] = {&areas_command,  &files_command,   &export_command,
                                           &check_command,  &upload_command,  &toss_command,
                                           &remove_missing_command, &move_command, &delete_command,
                                           &rename_command, &purge_command,   &undo_command,
                                           &history_command};

// A command as declared on the command line: its CLI::App and its runner.
struct declared_command {
    const cli_command *command;
    CLI::App *app;
    command_runner run;
};

// Adds the commands (a parent's with their own) as subcommands of `parent`.
void declare_commands(CLI::App &parent, std::span<const cli_command *const> table,
                      std::vector<declared_command> &declared) {
    for (const cli_command *c : table) {
        CLI::App *app = parent.add_subcommand(c->name, c->description);
        if (c->declare) {
            declared.push_back({c, app, c->declare(*app)});
            continue;
        }
        app->require_subcommand(1, 1);
        declare_commands(*app, c->subcommands, declared);
    }
}

// The help of a command, named as it is typed ("ambrelutil export master").
void print_usage(const CLI::App &app) {
    std::string prev;
    // Walks up from the command, putting each name in front: for export master, prev becomes
    // "export", then "ambrelutil export", and help adds "master" itself. The top app has no parent
    // and leaves prev empty.
    for (const CLI::App *up = app.get_parent(); up; up = up->get_parent())
        prev = up->get_name() + (prev.empty() ? "" : " ") + prev;
    std::fflush(stdout);
    std::cerr << app.help(prev, CLI::AppFormatMode::Normal) << std::flush;
}

}  // namespace

CLI::Validator from_start_directory() {
    // CLI11 lets a validator change the value in place and takes an empty returned string as
    // success.
    return CLI::Validator(
        [](std::string &path) {
            path = pf_absolute_host_path(path);
            return std::string();
        },
        "");
}

int ambrelutil_main(int argc, char **argv) {
    CLI::App app{"ambrelutil: the file areas of a BBS from the command line, without a screen.", "ambrelutil"};
    app.set_version_flag("--version", std::string("ambrelutil ") + program_version);
    app.require_subcommand(1, 1);
    // A command does not hand unknown options up to the program, so --bbs has to stand before the
    // command.
    app.fallthrough(false);
    std::string bbs_dir = ".";
    app.add_option("--bbs", bbs_dir, "the directory holding the BBS's CONFIG.DAT (default: .)")->option_text("DIR");
    std::vector<declared_command> declared;
    declare_commands(app, commands, declared);
    app.footer("Exit status: 0 done (check: nothing found), 1 failed, 2 usage, 3 check found problems.");

    // Help and version requests are ParseErrors too in CLI11, so their handlers stand before the
    // general one; otherwise --help would end as a usage error.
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
        // Ends at the deepest command the parser entered, so a bad option after "export list"
        // shows the help of export list.
        const CLI::App *where = &app;
        for (CLI::App *sub : app.get_subcommands()) {
            where = sub;
            for (CLI::App *subsub : sub->get_subcommands()) where = subsub;
        }
        print_usage(*where);
        return cli_usage;
    }

    // Paths named on the command line were taken from the directory the
    // program was started in as they were parsed (from_start_directory).
    if (!pf_set_host_cwd(bbs_dir)) {
        print_error(file_error(bbs_dir, "cannot change into the BBS's directory", errno));
        return cli_failed;
    }
    bbs_session bbs;
    if (!open_bbs(bbs)) return cli_failed;

    int status = cli_failed;
    const declared_command *ran = nullptr;
    // Parents are not in the list, so "export list" finds the entry of list alone.
    for (const declared_command &d : declared)
        if (d.app->parsed()) ran = &d;
    // A command that changes the BBS is one journal entry.
    journal_operation recorded("ambrelutil " + app.get_subcommands().front()->get_name(), bbs.config);
    if (ran) {
        // A command that journals itself has this outer operation closed before it runs; the
        // finish after the run is then a second call.
        if (ran->command->journals_itself) recorded.finish();
        status = ran->run(bbs);
    }
    if (!recorded.finish()) {
        print_error("the journal could not be written: " + recorded.failure());
        // A journal failure replaces only cli_done; a status that already tells something else
        // stays.
        if (status == cli_done) status = cli_failed;
    }
    if (status == cli_usage && ran) print_usage(*ran->app);
    // Buffered output may fail only when it is flushed, so the error flag is read after that.
    std::fflush(stdout);
    if (std::ferror(stdout)) {
        print_error("standard output: cannot write");
        return cli_failed;
    }
    return status;
}
