/*
 * Runs the master file list as a command: load the data files, announce the work, open the list
 * file, write it and turn the outcome into an exit status. The configuration is loaded first
 * because both the area table and the list need it. Each failure ends the run at once with status
 * 1 and a flushed message on the console.
 */
#include "app/reports/master_list_batch.h"

#include "app/bbsdata/bbs_file_set.h"
#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/messages.h"
#include "app/reports/master_list.h"
#include "platform/file.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {
void print(std::FILE *console, std::string_view text) { std::fwrite(text.data(), 1, text.size(), console); }

// "Ambrel Error: Cannot <what> list file <path>: <reason>."
int list_file_failed(std::FILE *console, const char *what, std::string_view path, std::string_view reason) {
    std::string line = "Ambrel Error: Cannot ";
    line += what;
    line += " list file ";
    line += path;
    line += ": ";
    line += reason;
    line += ".\n";
    print(console, line);
    std::fflush(console);
    return 1;
}

// Used before the banner has been printed, so it prints the banner itself, after a line end.
int data_file_missing(std::FILE *console, std::string_view line) {
    print(console, "\n");
    print(console, banner_line);
    print(console, line);
    std::fflush(console);
    return 1;
}
}  // namespace

int master_list_batch(std::string_view level_text, int level, std::string_view list_path, std::FILE *console) {
    config_record config;
    if (!load_config(config)) return data_file_missing(console, config_missing_line);
    std::vector<directory_record> table;
    if (load_area_table(config, table) < 0) return data_file_missing(console, dirs_missing_line);

    print(console, banner_line);
    std::string progress = "Creating Master File List: Filename =>";
    progress += list_path;
    progress += "  DSL =>";
    // The level is shown as the text that was passed in; the number in `level` does the filtering.
    progress += level_text;
    progress += " \n";
    print(console, progress);
    // Flushed here so that the progress line shows before the list is written, however many areas
    // there are.
    std::fflush(console);

    list_file opened = open_list_file(list_path, config, table);
    // Tested before the missing file, so that a refused BBS file is reported by its name and not
    // with an error number.
    if (opened.bbs_file) return list_file_failed(console, "create", list_path, "Is the BBS file " + *opened.bbs_file);
    if (!opened.file) return list_file_failed(console, "create", list_path, std::strerror(opened.error));
    pf_file file = std::move(opened.file);
    pf_text_writer out(std::move(file));
    write_master_list(out, config, table, level);
    // Errors while writing rows are not looked at on the way; finish() tells here whether the
    // whole list reached the file.
    if (!out.finish()) return list_file_failed(console, "write", list_path, std::strerror(out.error()));
    return 0;
}
