// The export of the file areas as static pages: written into a new
// directory beside the target and put in its place only when complete, so
// a web server serves the old export or the new one, never a part.
#pragma once

#include "app/bbsdata/records.h"
#include "app/web/site.h"

#include <string>
#include <vector>

// The file every export holds, so that an export is only ever put in the
// place of an empty directory or of an earlier export.
inline constexpr const char *export_marker_name = ".ambrel-export";

enum class web_links { none, base, relative };

struct web_export_options {
    std::string out;         // absolute host path of the export's directory
    std::vector<int> areas;  // 0-based indexes, in order; those above the level are left out
    int level = 255;
    web_links links = web_links::none;
    std::string link_base;   // with web_links::base: a URL the file's name follows
    web_site site;
};

struct web_problem {
    std::string file;  // host or BBS path
    std::string what;  // "cannot open", ...
    int error = 0;     // errno; 0: what says it all
};

struct web_export_result {
    bool in_place = false;  // the new export stands at `out`
    std::vector<web_problem> problems;  // also those that did not stop it (an area that cannot be read)
    std::size_t areas = 0, files = 0;
};

web_export_result export_html(const config_record &config, const std::vector<directory_record> &table,
                              const web_export_options &options);

// True for a link base that cannot make a link run a script: http:, https:,
// or a path without a scheme.
bool link_base_allowed(std::string_view base);
