// describe AREA NAME: Change File Information's new description and
// extended description for a file named on the command line, in one change
// plan (plan_describe_file). Text is taken as upload takes it: UTF-8 or
// CP437, a description longer than its field opening the extended
// description, lines past the tenth told as cut.
#include "app/archive_desc/desc_map.h"
#include "app/bbsdata/ext_lookup.h"
#include "app/bbsdata/record_identity.h"
#include "app/change/change_apply.h"
#include "app/change/file_plans.h"
#include "app/cli/area_arguments.h"
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/messages.h"
#include "app/cli/plan_failures.h"
#include "app/cli/utf8_text.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/system.h"

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace {

// The largest extended-description file read; the entry keeps ten lines.
constexpr std::size_t text_file_limit = std::size_t{1} << 20;

// The two texts are optional values because "not given" and "given but empty" mean different
// things: without --extended the entry is left alone, unless the description overflows into it,
// while an empty --extended file removes it.
struct describe_options {
    std::string area;
    std::string name;
    std::optional<std::string> description;
    std::optional<std::string> extended;  // host path, or "-" for standard input
    bool clear_extended = false;
    bool dry_run = false;
};

void add_describe_options(CLI::App &app, describe_options &o) {
    app.add_option("AREA", o.area, "the area the file is in")->required()->option_text("AREA");
    app.add_option("NAME", o.name, "the file's name as recorded (a DOS name, any case)")->required()->option_text("NAME");
    app.add_option("--description", o.description,
                   "the new description (what its 58 characters cannot hold opens the extended description)")
        ->option_text("TEXT");
    auto *ext = app.add_option("--extended", o.extended, "the new extended description, from FILE or, with -, standard input")
                    ->option_text("FILE|-")
                    ->transform(CLI::Validator(
                        [](std::string &path) {
                            // "-" must stay as it is, since read_text compares with it to choose
                            // standard input. The empty string returned tells CLI11 that the value
                            // is accepted.
                            if (path != "-") path = pf_absolute_host_path(path);
                            return std::string();
                        },
                        ""));
    // CLI11 refuses the two options together, so run_describe never has to choose between new text
    // and removal.
    app.add_flag("--clear-extended", o.clear_extended, "remove the extended description")->excludes(ext);
    app.add_flag("--dry-run", o.dry_run, "print what would be done; write nothing");
}

// The bytes of the --extended file or of standard input, or nothing after
// printing the error.
std::optional<std::string> read_text(const std::string &source) {
    const std::string shown = source == "-" ? "standard input" : source;
    // Cleared so that a value left by an earlier call is not reported as the reason. If the open
    // fails without setting errno, ENOENT stands in.
    errno = 0;
    pf_file f = source == "-" ? pf_open_stdin() : pf_open_host(source, pf_mode::read_only);
    if (!f) {
        print_error(open_error(shown, "cannot open", errno ? errno : ENOENT));
        return std::nullopt;
    }
    std::string text;
    char block[65536];
    for (;;) {
        const long got = pf_read(f, block, sizeof block);
        if (got < 0) {
            print_error(file_error(shown, "cannot read", errno ? errno : EIO));
            return std::nullopt;
        }
        if (got == 0) return text;
        text.append(block, static_cast<std::size_t>(got));
        // Checked after each block, so at most one block beyond the limit is held in memory, even
        // when standard input never ends. A text of exactly 1 MB is still taken.
        if (text.size() > text_file_limit) {
            print_error(shown + ": larger than " + std::to_string(text_file_limit >> 20) +
                        " MB: not an extended description");
            return std::nullopt;
        }
    }
}

// Text as lines, ended by LF or CR LF.
std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        // Without a further LF, end is npos and substr takes the rest as the last line. A final LF
        // adds no empty line, but empty lines in between are kept: "a\r\n\r\nb\n" gives "a", ""
        // and "b".
        const std::size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string counted(std::size_t n, const char *one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

// Works in stages: check the options, find the record, gather the lines of the extended
// description, lay them out, then plan and apply. Each refusal comes before the plan is made, so a
// return up to that point has written nothing.
int run_describe(const bbs_session &bbs, const describe_options &options) {
    if (!options.description && !options.extended && !options.clear_extended) {
        print_error("nothing to change: give --description, --extended or --clear-extended");
        return cli_usage;
    }
    // The description as the BBS's bytes, checked before anything is read.
    std::optional<desc_fields> given;
    if (options.description) {
        // A single line goes in; what comes back is the part that fits the field and, in extended,
        // the part that does not.
        given = map_desc_lines({utf8_to_cp437(*options.description)});
        if (!given) {
            print_error("the description \"" + *options.description + "\" holds no letter or digit");
            return cli_usage;
        }
    }
    int status = cli_done;
    // When no file is found, the exit status is the one that one_named_file left in status.
    const std::optional<named_file> named = one_named_file(bbs, options.area, options.name, &status);
    if (!named) return status;
    const int index = named->area;
    const directory_record &a = bbs.table[static_cast<std::size_t>(index)];
    const file_record &record = named->record();
    const std::string &about = named->about;

    // The lines the extended description is made of: what the description
    // has no room for, then the new text, or else the entry there now.
    std::vector<std::string> ext_lines;
    // Decides whether the plan touches the extended description at all. It can still become true
    // below, when the description overflows.
    bool ext_changes = options.extended || options.clear_extended;
    if (options.extended) {
        const std::optional<std::string> text = read_text(*options.extended);
        if (!text) return cli_failed;
        ext_lines = lines_of(utf8_to_cp437(*text));
    } else if (!options.clear_extended && given && !given->extended.empty() && record.has_extended_description()) {
        // The old entry is needed only when overflow has to go above it; a description that fits
        // leaves the entry unread and unchanged. opened tells an .EXT that could not be read from
        // one without an entry: going on in the first case would replace the old text with the
        // overflow alone.
        bool opened = false;
        const std::optional<std::string> old = ext_find_same_file(bbs.config, record.filename(), a, &opened);
        if (!opened) {
            print_error(about + ": cannot read its extended description; nothing was changed");
            return cli_failed;
        }
        if (old) ext_lines = lines_of(*old);
    }
    // A copy is changed because the plan below still needs the untouched record for its identity;
    // the other fields carry over.
    file_record described = record;
    std::string extended;
    std::size_t cut = 0;
    if (given) {
        described.set_description(given->description);
        extended = given->extended;
        ext_changes = ext_changes || !extended.empty();
    }
    if (!ext_lines.empty()) {
        // One line before the text stands for the description, which
        // map_desc_lines takes first; only the extended part is kept.
        std::vector<std::string> lines{"x"};
        // The overflow goes first so that it reads on from the description, and lines over the
        // limit are lost from the end. Two lines of overflow before ten lines of text make twelve,
        // so the last two of the text are cut.
        for (const std::string &l : lines_of(extended)) lines.push_back(l);
        lines.insert(lines.end(), ext_lines.begin(), ext_lines.end());
        const std::optional<desc_fields> f = map_desc_lines(lines);
        extended = f ? f->extended : std::string();
        cut = f ? f->cut_lines : 0;
    }

    change_plan plan(bbs.table.data(), static_cast<int>(bbs.table.size()));
    // For the extended description, nullopt means leave it alone and an empty string means remove
    // it. The step number returned is used below to look up how the record's own step went.
    const std::size_t record_step = plan_describe_file(plan, 0, index, identity_of(record, named->number), described,
                                                       ext_changes ? std::optional<std::string>(extended) : std::nullopt);
    // Both start as true so that a dry run prints the same "described" line as a real run and
    // returns cli_done.
    bool ok = true, done = true;
    if (!options.dry_run) {
        const plan_result result = apply_plan(bbs.config, plan);
        print_item_failures(plan, result, 0, about);
        ok = result.item_ok(plan, 0);
        // Kept apart from ok: the record's step can be done while another step of the same item
        // failed. The change is then reported as made, yet the command returns cli_failed.
        done = result.steps[record_step].code == step_result::done;
    }
    if (done) {
        // Shows the description as mapped for the field, not as typed, so the user sees where it
        // was split.
        std::string what = given ? "description \"" + cp437_to_shown_utf8(given->description) + "\"" : std::string();
        if (ext_changes) {
            if (!what.empty()) what += ", ";
            const std::size_t count = lines_of(extended).size();
            what += extended.empty() ? std::string("extended description removed")
                                     : "extended description of " + counted(count, "line");
        }
        print_line("described: " + about + ": " + what);
        if (cut > 0)
            print_line("cut: " + about + ": " + counted(cut, "line") + " beyond the extended description's " +
                       std::to_string(ext_max_lines) + " dropped");
    }
    if (options.dry_run) print_line("dry run: nothing written");
    return ok ? cli_done : cli_failed;
}

}  // namespace

constinit const cli_command describe_command{"describe",
                                             "give a file a new description or extended description",
                                             declare_options<describe_options, add_describe_options, run_describe>};
