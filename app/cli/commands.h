// The commands of ambrelutil, as the entries of one table (program.cpp).
// Each is defined beside its runner in its cmd_*.cpp: its name, its line
// in the help, its arguments and options. A runner runs on the BBS in the
// current directory and returns the exit status (exit_status.h); a
// cli_usage return has printed its error, and the caller adds the command's
// usage.
#pragma once

#include "app/cli/bbs_session.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <memory>
#include <span>

// A command with its arguments parsed.
using command_runner = std::function<int(const bbs_session &bbs)>;

struct cli_command {
    const char *name;
    const char *description;
    // Adds the command's arguments and options to its CLI::App; the runner
    // returned runs with the values they parse into. Null for a parent.
    command_runner (*declare)(CLI::App &app) = nullptr;
    // A parent's commands, one of which is given after its name.
    std::span<const cli_command *const> subcommands = {};
    // The command records itself in the journal (undo); every other one
    // that changes the BBS is one journal entry.
    bool journals_itself = false;
};

// The declare of a command whose option values are one record: the record
// is made with the options and kept by the runner.
template <class Options, void (*add_options)(CLI::App &, Options &),
          int (*run)(const bbs_session &, const Options &)>
command_runner declare_options(CLI::App &app) {
    auto options = std::make_shared<Options>();
    add_options(app, *options);
    return [options](const bbs_session &bbs) { return run(bbs, *options); };
}

// The transform of an option that names a host path: the path is taken
// from the directory the program was started in, as it is parsed, before
// the program changes into the BBS's directory.
CLI::Validator from_start_directory();

extern const cli_command areas_command, files_command, export_master_command, export_list_command, export_html_command,
    check_command, upload_command, toss_command, remove_missing_command, move_command, delete_command, rename_command, purge_command,
    undo_command,
    history_command;
