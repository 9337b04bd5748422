// The commands of ambrelutil. Each runs on the BBS in the current directory
// and returns the exit status (exit_status.h); a cli_usage return has printed
// its error, and the caller adds the command's usage.
#pragma once

#include "app/cli/bbs_session.h"

#include <string>
#include <vector>

struct areas_options {
    bool json = false;
};
int run_areas(const bbs_session &bbs, const areas_options &options);

struct files_options {
    std::string area;
    bool json = false;
};
int run_files(const bbs_session &bbs, const files_options &options);

struct export_master_options {
    int level = 0;
    std::string file;             // host path; "-" is standard output
    std::string format = "text";  // text, utf8 or json
};
int run_export_master(const bbs_session &bbs, const export_master_options &options);

struct export_list_options {
    std::string kind;  // files-bbs or descript-ion
    std::vector<std::string> areas;
    std::string out;   // host directory
};
int run_export_list(const bbs_session &bbs, const export_list_options &options);

struct check_options {
    std::vector<std::string> areas;
    bool content = false;
    bool json = false;
};
int run_check(const bbs_session &bbs, const check_options &options);

struct upload_options {
    std::vector<std::string> areas;
    bool all = false;
    std::string mask = "*.*";
    std::vector<std::string> exclude;
    bool diz = false;
    std::string list;         // host path of a FILES.BBS or DESCRIPT.ION; empty: none
    std::string description;  // UTF-8
    std::string uploader;     // UTF-8; empty: the sysop, as the full screen credits
    bool file_date = false;
    bool skip_dupes = false;
    bool dry_run = false;
    bool json = false;
};
int run_upload(const bbs_session &bbs, const upload_options &options);

struct remove_missing_options {
    std::vector<std::string> areas;
    bool dry_run = false;
    bool json = false;
};
int run_remove_missing(const bbs_session &bbs, const remove_missing_options &options);

struct move_options {
    std::string area;
    std::vector<std::string> names;
    std::string to;
    bool dry_run = false;
};
int run_move(const bbs_session &bbs, const move_options &options);

struct delete_options {
    std::string area;
    std::vector<std::string> names;
    bool disk = false;
    bool dry_run = false;
};
int run_delete(const bbs_session &bbs, const delete_options &options);
