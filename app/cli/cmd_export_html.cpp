// export html --out DIR [AREA...]: the file areas as static web pages
// (app/web), written beside DIR and put in its place when complete.
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/messages.h"
#include "app/cli/utf8_text.h"
#include "app/web/export_html.h"

namespace {

// Checks the options, copies them into web_export_options and leaves the whole export to
// export_html. A link base that is not allowed or an area that does not resolve ends the command
// before export_html is called. Afterwards the problems it collected are printed one by one, and
// in_place tells whether the new pages took the place of the old ones.
struct export_html_options {
    std::string out;  // host directory
    std::vector<std::string> areas;
    int level = 255;
    int new_days = 30;
    std::string link_base;
    bool link_relative = false;
    std::string title;  // UTF-8
    std::string codes = "render";
};

void add_export_html_options(CLI::App &app, export_html_options &o) {
    app.add_option("AREA", o.areas, "areas to export (default: all)")->option_text("AREA...");
    app.add_option("--out", o.out, "the directory of the pages, replaced whole when the new pages are complete")
        ->required()
        ->option_text("DIR")
        ->transform(from_start_directory());
    app.add_option("--level", o.level, "only areas whose security level is at most N (default: 255)")
        ->option_text("N")
        ->check(CLI::Range(0, 255));
    app.add_option("--new-days", o.new_days, "new.html lists the uploads of the last N days (default: 30)")
        ->option_text("N")
        ->check(CLI::Range(1, 36500));
    CLI::Option *base = app.add_option("--link-base", o.link_base, "link each file to URL followed by its name")
                            ->option_text("URL");
    // Excluding --link-base keeps the choice of link mode in run_export_html free of conflicts.
    app.add_flag("--link-relative", o.link_relative, "link each file by its path from DIR")->excludes(base);
    app.add_option("--title", o.title, "the pages' title (default: the BBS's name)")->option_text("TEXT");
    // Only these two words get past the parser, which is why run_export_html can compare with
    // "strip" and take anything else as render.
    app.add_option("--codes", o.codes, "colour codes: render (coloured text, the default) or strip")
        ->option_text("render|strip")
        ->check(CLI::IsMember({"render", "strip"}));
}

int run_export_html(const bbs_session &bbs, const export_html_options &o) {
    // An empty base means that the option was not used, so there is nothing to check.
    if (!o.link_base.empty() && !link_base_allowed(o.link_base)) {
        print_error("--link-base: " + o.link_base + ": not an http:, https: or scheme-less address");
        return cli_usage;
    }
    web_export_options options;
    if (!select_areas(bbs.table, o.areas, options.areas)) return cli_usage;
    options.out = o.out;
    options.level = o.level;
    // Relative links come first, then the base decides: with neither option the files get no
    // links, and with --link-base alone they are linked below that URL.
    options.links = o.link_relative ? web_links::relative : o.link_base.empty() ? web_links::none : web_links::base;
    options.link_base = o.link_base;
    options.site.bbs_name = std::string(bbs.config.bbs_name());
    options.site.title = o.title;
    options.site.new_days = o.new_days;
    options.site.codes = o.codes == "strip" ? colour_codes_shown::strip : colour_codes_shown::render;

    const web_export_result result = export_html(bbs.config, bbs.table, options);
    // A problem with an error number is printed with the system's reason, one with 0 by its own
    // text only. File names arrive in CP437 and are converted for display.
    for (const web_problem &p : result.problems)
        print_error(p.error ? file_error(cp437_to_shown_utf8(p.file), p.what, p.error) : cp437_to_shown_utf8(p.file) + ": " + p.what);
    if (!result.in_place) {
        print_error(o.out + ": the export was not written; what stood there is unchanged");
        return cli_failed;
    }
    print_line("wrote " + o.out + ": " + std::to_string(result.files) + " files of " + std::to_string(result.areas) +
               " areas");
    // Pages can be in place although problems were met. The "wrote" line is then printed, but the
    // status is cli_failed so that a script notices.
    return result.problems.empty() ? cli_done : cli_failed;
}

}  // namespace

constinit const cli_command export_html_command{
    "html", "the file areas as static web pages into a directory",
    declare_options<export_html_options, add_export_html_options, run_export_html>};
