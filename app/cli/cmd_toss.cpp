// toss: brings the files that TIC files announce from the inbound
// directories into their areas (app/toss/toss_run.h), with the settings of
// toss.ini beside CONFIG.DAT; one line per TIC and the counts, or with
// --dry-run the same lines and nothing written. --import prints the area
// map lines of a network's area list for the areas this BBS has.
#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/whole_file.h"
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/messages.h"
#include "app/cli/output_file.h"
#include "app/cli/utf8_text.h"
#include "app/reports/master_list.h"
#include "app/toss/toss_config.h"
#include "app/toss/toss_run.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/system.h"

#include <cerrno>
#include <map>

namespace {

// Works in one of two ways. With --import it only matches an area list against the areas of this
// BBS and prints map lines. Otherwise it reads the configuration, settles the inbound and bad
// directories, passes them to run_toss and turns the returned reports into lines, counts, an
// optional announcement list and the exit status. In a report a failure text outranks the verdict,
// and the printing, the counting and the announcement all keep to that.
struct toss_options {
    std::vector<std::string> inbound;
    std::string config;  // host path; empty: toss.ini beside CONFIG.DAT
    std::string announce;
    std::string import;
    bool dry_run = false;
    bool json = false;
    bool retry_bad = false;
    bool tic_date = false;
};

void add_toss_options(CLI::App &app, toss_options &o) {
    // Each --inbound takes exactly one directory and TakeAll keeps the repeats, so "--inbound a
    // --inbound b" gives two entries.
    app.add_option("--inbound", o.inbound, "toss the TICs of this directory instead of the configured ones (repeatable)")
        ->option_text("DIR")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->transform(from_start_directory());
    app.add_option("--config", o.config, "the toss configuration (default: toss.ini beside CONFIG.DAT)")
        ->option_text("FILE")
        ->transform(from_start_directory());
    app.add_flag("--retry-bad", o.retry_bad, "toss the bad directory's TICs again");
    app.add_flag("--tic-date", o.tic_date, "date the records by the TICs' Date lines instead of now");
    app.add_option("--announce", o.announce, "write the tossed files as a new-files list to this file")
        ->option_text("FILE")
        ->transform(from_start_directory());
    app.add_option("--import", o.import, "print the area map lines of a network's area list (FILEBONE.NA) and end")
        ->option_text("FILE")
        ->transform(from_start_directory());
    app.add_flag("--dry-run", o.dry_run, "print what would be done; write nothing");
    app.add_flag("--json", o.json, "one JSON object per TIC and line, then a summary");
}

// Gives the whole file, or nothing with errno set for the caller's message, so the caller must use
// errno before making other calls. A read that does not end as whole is told as EFBIG, whatever
// stopped it.
std::optional<std::string> read_text_file(const std::string &path, std::size_t limit) {
    pf_file f = pf_open_host(path, pf_mode::read_only);
    if (!f) return std::nullopt;
    std::vector<unsigned char> bytes;
    if (read_whole_file(f, bytes, limit) != whole_file_read::whole) {
        errno = EFBIG;
        return std::nullopt;
    }
    return std::string(bytes.begin(), bytes.end());
}

// A host path of the configuration, relative ones taken from the BBS's
// directory.
std::string host_path_of(const std::string &path) {
    // An empty path comes back empty; joining it would turn it into the BBS's own directory.
    return path.empty() || path.front() == '/' ? path : pf_join_path(pf_get_cwd(), path);
}

// Prints "TAG = N" for each Area line that matches an area here, with N counting from 1. Lines
// without a match are passed over silently, so the status is cli_done even when nothing was
// printed.
int print_import(const bbs_session &bbs, const std::string &path) {
    const std::optional<std::string> text = read_text_file(path, 16 << 20);
    if (!text) {
        print_error(file_error(path, "cannot be read", errno));
        return cli_failed;
    }
    std::string_view rest = *text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // A last line without a newline gives npos: the line is then all that is left, and the
        // empty rest ends the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // "Area TAG LEVEL FLAGS DESCRIPTION"
        std::vector<std::string_view> words;
        std::size_t at = 0;
        // Stops after four words with at just behind the fourth, so that the remainder is the
        // description. "Area GAMES 0 * Game files" gives Area, GAMES, 0 and *, and leaves " Game
        // files". When the line ends sooner, at becomes npos and there is no description.
        while (words.size() < 4) {
            at = line.find_first_not_of(" \t\r", at);
            if (at == std::string_view::npos) break;
            const std::size_t e = line.find_first_of(" \t\r", at);
            words.push_back(line.substr(at, e == std::string_view::npos ? std::string_view::npos : e - at));
            at = e;
        }
        if (words.size() < 2 || !pf_same_ignoring_case(words[0], "Area")) continue;
        std::string_view description;
        if (at != std::string_view::npos) {
            description = line.substr(at);
            while (!description.empty() && (description.front() == ' ' || description.front() == '\t'))
                description.remove_prefix(1);
            while (!description.empty() && (description.back() == ' ' || description.back() == '\r'))
                description.remove_suffix(1);
        }
        int index = find_area(bbs.table, words[1]);
        // The description is tried only when the tag finds nothing, so a match by tag wins over
        // another area that has the description as its name.
        if (index < 0 && !description.empty()) index = find_area(bbs.table, description);
        if (index >= 0) print_line(cp437_to_utf8(words[1]) + " = " + std::to_string(index + 1));
    }
    return cli_done;
}

// The failure is tested first because a report can carry the toss verdict and still have failed
// while being carried out.
const char *verdict_word(const toss_report &r) {
    if (!r.failure.empty()) return "failed";
    switch (r.verdict) {
    case tic_verdict::toss: return "tossed";
    case tic_verdict::held: return "held";
    case tic_verdict::bad: return "bad";
    case tic_verdict::not_for_us: return "not for us";
    }
    return "";
}

// Tells one report as a JSON object or a text line. In JSON, tic, file and result are always
// there, while the other fields appear only when they apply, so a reader has to allow for their
// absence. Area numbers are printed counting from 1, though the report holds indexes.
void tell(const bbs_session &bbs, const toss_report &r, bool json) {
    const std::string tic = cp437_to_utf8(pf_relative_path(r.tic, pf_get_cwd()));
    if (json) {
        nlohmann::ordered_json j{{"tic", tic}, {"file", json_text(r.file)}, {"result", verdict_word(r)}};
        // The reason goes out unconverted in both forms, unlike the file names, detail and
        // failure.
        if (!r.reason.empty()) j["reason"] = r.reason;
        if (r.area >= 0) j["area"] = r.area + 1;
        if (!r.stored.empty()) j["stored"] = json_text(r.stored);
        if (r.verdict == tic_verdict::toss) j["cleanup_only"] = r.cleanup_only;
        if (!r.also_in.empty()) {
            nlohmann::ordered_json areas = nlohmann::ordered_json::array();
            for (int a : r.also_in) areas.push_back(a + 1);
            j["also_in"] = areas;
        }
        if (!r.replaced.empty()) {
            nlohmann::ordered_json gone = nlohmann::ordered_json::array();
            for (const std::string &n : r.replaced) gone.push_back(json_text(n));
            j["replaces"] = gone;
        }
        if (!r.detail.empty()) j["detail"] = json_text(r.detail);
        if (!r.failure.empty()) j["error"] = json_text(r.failure);
        print_json_line(j);
        return;
    }
    std::string line = tic + ": ";
    if (!r.failure.empty()) {
        line += "failed: " + cp437_to_utf8(r.failure) + "; left in the inbound";
    } else if (r.verdict == tic_verdict::toss) {
        line += "tossed " + cp437_to_utf8(r.stored) + " into " + area_label(bbs.table, r.area);
        if (r.cleanup_only) line += " (recorded before; clean-up finished)";
        for (const std::string &gone : r.replaced) line += "; replaces " + cp437_to_utf8(gone);
        for (int a : r.also_in) line += "; also in " + area_label(bbs.table, a);
    } else if (r.verdict == tic_verdict::held) {
        line += "held (" + r.reason + ")";
    } else if (r.verdict == tic_verdict::bad) {
        line += "bad: " + r.reason;
    } else {
        line += "not for us";
    }
    if (!r.detail.empty()) line += " (" + cp437_to_utf8(r.detail) + ")";
    print_line(line);
}

// Lists the files newly tossed in this run, grouped by area in index order and, within an area, in
// the order of the reports. Failed tosses are left out, and so are those that only finished an
// earlier clean-up, as their files were recorded before. The map holds pointers into reports,
// which must stay unchanged meanwhile. With nothing to announce, the list still gets its head and
// a total of 0.
bool write_announce(const bbs_session &bbs, const std::vector<toss_report> &reports, const std::string &path) {
    std::map<int, std::vector<const toss_report *>> by_area;
    for (const toss_report &r : reports)
        if (r.verdict == tic_verdict::toss && r.failure.empty() && !r.cleanup_only) by_area[r.area].push_back(&r);
    std::unique_ptr<pf_text_writer> out = create_output(path, bbs);
    if (!out) return false;
    out->write(list_head_row(bbs.config.bbs_name()));
    std::uint32_t total = 0;
    for (const auto &[area, tossed] : by_area) {
        out->write(list_area_row(bbs.table[static_cast<std::size_t>(area)].name(),
                                 static_cast<std::uint16_t>(tossed.size())));
        out->write(list_separator_row);
        std::string row;
        for (const toss_report *r : tossed) {
            // append_list_file_row adds to the string, so without the clear each row would repeat
            // the ones before it.
            row.clear();
            append_list_file_row(row, r->record.filename(), size_text_of(r->record.size(), true),
                                 r->record.description());
            out->write(row);
            ++total;
        }
    }
    out->write(list_total_row(total));
    return finish_output(*out, path);
}

int run_toss_command(const bbs_session &bbs, const toss_options &options) {
    // Comes before the configuration is read, so an import works without a toss.ini.
    if (!options.import.empty()) return print_import(bbs, options.import);
    const std::string config_path = options.config.empty() ? pf_join_path(pf_get_cwd(), "toss.ini") : options.config;
    const std::optional<std::string> text = read_text_file(config_path, 1 << 20);
    if (!text) {
        print_error(file_error(config_path, "cannot be read", errno));
        return cli_failed;
    }
    const toss_config_reading reading = read_toss_config(*text);
    // All errors are printed, not just the first, and nothing is tossed under a configuration that
    // was only partly understood.
    if (!reading.errors.empty()) {
        for (const std::string &e : reading.errors) print_error(config_path + ": " + e);
        return cli_failed;
    }
    const toss_config &toss = reading.config;
    toss_run_options run;
    // Directories given by --inbound replace the configured ones altogether and count as secure;
    // configured ones bring their own setting. Only the latter need host_path_of, since the
    // option's paths were already resolved while parsing.
    if (!options.inbound.empty())
        for (const std::string &dir : options.inbound) run.inbound.push_back({dir, true});
    else
        for (const toss_inbound &in : toss.inbound) run.inbound.push_back({host_path_of(in.path), in.secure});
    if (run.inbound.empty()) {
        print_error(config_path + ": names no inbound directory; give --inbound DIR");
        return cli_usage;
    }
    // All directories are checked before the toss begins, so a wrong second one stops the run
    // before files of the first are moved.
    for (const toss_inbound &in : run.inbound)
        if (const int err = pf_host_directory_error(in.path)) {
            print_error(file_error(in.path, "is no directory", err));
            return cli_failed;
        }
    // The default lies beside the configuration file in use: with --config /data/net/toss.ini it
    // is /data/net/bad. A relative path set in the configuration is taken from the BBS's directory
    // instead.
    run.bad_dir = toss.bad.empty() ? pf_join_path(pf_parent_dir(config_path), "bad") : host_path_of(toss.bad);
    run.dry_run = options.dry_run;
    run.retry_bad = options.retry_bad;
    run.tic_date = options.tic_date;
    // Read once, so the whole run works with the same current time.
    run.now = pf_clock_seconds();
    const std::vector<toss_report> reports = run_toss(bbs.config, bbs.table, toss, run);
    int tossed = 0, held = 0, bad = 0, foreign = 0, failed = 0;
    for (const toss_report &r : reports) {
        tell(bbs, r, options.json);
        if (!r.failure.empty()) print_error(cp437_to_utf8(r.failure));
        // Each report adds to exactly one counter, failure first, so the five counts add up to the
        // number of reports.
        if (!r.failure.empty()) ++failed;
        else if (r.verdict == tic_verdict::toss) ++tossed;
        else if (r.verdict == tic_verdict::held) ++held;
        else if (r.verdict == tic_verdict::bad) ++bad;
        else ++foreign;
    }
    if (options.json)
        print_json_line({{"summary",
                          {{"tossed", tossed},
                           {"held", held},
                           {"bad", bad},
                           {"not_for_us", foreign},
                           {"failed", failed},
                           {"dry_run", options.dry_run}}}});
    else
        print_line(std::to_string(tossed) + " tossed, " + std::to_string(held) + " held, " + std::to_string(bad) +
                   " bad, " + std::to_string(foreign) + " not for us, " + std::to_string(failed) + " failed" +
                   (options.dry_run ? " (dry run: nothing written)" : ""));
    // Held TICs and those not for this BBS leave the status good; a single bad or failed one makes
    // it cli_failed.
    bool ok = bad == 0 && failed == 0;
    // write_announce stands to the left of && so that the list is written even when some TICs were
    // bad or failed, as the other files were tossed all the same.
    if (!options.announce.empty() && !options.dry_run) ok = write_announce(bbs, reports, options.announce) && ok;
    return ok ? cli_done : cli_failed;
}

}  // namespace

// Its journal entry is completed before the inbound is cleaned up (toss_run.h).
constinit const cli_command toss_command{
    .name = "toss",
    .description = "bring the files that TIC files announce from the inbound into their areas",
    .declare = declare_options<toss_options, add_toss_options, run_toss_command>,
    .journals_itself = true};
