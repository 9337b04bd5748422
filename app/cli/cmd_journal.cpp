// undo and history: taking operations back from the journal, and its list.
#include "app/journal/journal_undo.h"
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/messages.h"

#include <ctime>

namespace {

// Filled by the command line parser through add_undo_options and then handed to run_undo; the
// defaults stand for whatever was not typed.
struct undo_options {
    int entry = 0;  // 0: the newest entry in force
    bool dry_run = false;
};

void add_undo_options(CLI::App &app, undo_options &o) {
    // The check refuses 0 and negative numbers, so an entry of 0 in run_undo can only mean that N
    // was not given.
    app.add_option("N", o.entry, "the journal entry to take back with every later one (see: history)")
        ->check(CLI::PositiveNumber)
        ->option_text("N");
    app.add_flag("--dry-run", o.dry_run, "show what undo would do, change nothing");
}

struct history_options {
    bool json = false;
};

void add_history_options(CLI::App &app, history_options &o) {
    app.add_flag("--json", o.json, "one JSON object per entry and line");
}

// Turns seconds since the epoch into text in the time zone of this process. A four-digit year
// gives 19 characters, which fit buf with their terminator. The text carries no zone.
std::string local_time(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// The kept copy is looked at first: without one the file counts as created, whatever its later
// state. With one, a file present afterwards was replaced and one not present was deleted.
const char *change_of(const journal_file &f) {
    if (f.kept.empty()) return "created";
    return f.after.present ? "replaced" : "deleted";
}

// Any kind other than put_back and restore reads as "remove". A dry run of a restore from entry 12
// gives "would restore PATH (entry 12)".
std::string action_text(const undo_action &a, bool dry_run) {
    const char *verb = a.kind == undo_action::put_back ? "put back" : a.kind == undo_action::restore ? "restore" : "remove";
    return std::string(dry_run ? "would " : "") + verb + " " + a.path + " (entry " + std::to_string(a.entry) + ")";
}

// journal_undo does all the work and this function reports its outcome: the actions first, then
// the error, the rollback or the entries undone.
int run_undo(const bbs_session &bbs, const undo_options &options) {
    const undo_outcome out = journal_undo(bbs.config, options.entry, options.dry_run);
    // A real run lists the first out.done actions even when the undo failed, so the user sees what
    // had changed before the error. With 5 actions, 2 done and a failure, two lines precede the
    // error. A dry run lists all 5 when it is ok and none when it is not.
    for (std::size_t i = 0; i < out.actions.size() && (options.dry_run ? out.ok : i < out.done); ++i)
        print_line(action_text(out.actions[i], options.dry_run));
    if (!out.ok) {
        print_error(out.error);
        return cli_failed;
    }
    // A rolled back operation has no entry number, so the run ends here with its name and the
    // lines about numbered entries are not reached.
    if (!out.rolled_back.empty()) {
        print_line(std::string(options.dry_run ? "would roll back" : "rolled back") + " the interrupted operation \"" +
                   out.rolled_back + "\"");
        return cli_done;
    }
    std::string entries;
    // Joined in the order journal_undo gives them: 7 and 6 become "7, 6". An out.entry of 0
    // further down means there is no number to tell, and that part of the line is left out.
    for (int n : out.entries) entries += (entries.empty() ? "" : ", ") + std::to_string(n);
    if (options.dry_run)
        print_line("would undo " + std::string(out.entries.size() == 1 ? "entry " : "entries ") + entries);
    else
        print_line("undone " + std::string(out.entries.size() == 1 ? "entry " : "entries ") + entries +
                   (out.entry ? "; recorded as entry " + std::to_string(out.entry) : std::string()));
    return cli_done;
}

// Text output starts with the interrupted operations, then lists the numbered entries. With --json
// the interrupted ones are left out. Damaged entries are shown as such and do not change the exit
// status.
int run_history(const bbs_session &bbs, const history_options &options) {
    // Entries not complete (yet) have no number: an operation being
    // recorded, or one cut short, which the next operation or undo rolls
    // back when it can and which is kept, with the reason, when it cannot.
    if (!options.json)
        for (const journal_interrupted &u : journal_interrupted_entries(bbs.config))
            print_line(u.running           ? "   -  being recorded by process " + std::to_string(u.pid) + ": " + u.dir
                       : u.problem.empty() ? "   -  interrupted \"" + u.operation +
                                                 "\", rolled back by the next operation or undo: " + u.dir
                                           : "   -  interrupted \"" + u.operation + "\", kept, cannot be rolled back: " +
                                                 u.problem + ": " + u.dir);
    for (const history_row &row : journal_history(bbs.config)) {
        const journal_entry &e = row.entry;
        if (options.json) {
            // Made as arrays explicitly, because a default json value is null: an entry without
            // areas, files or undoes then prints [] and readers always find a list.
            nlohmann::ordered_json areas = nlohmann::ordered_json::array(), files = nlohmann::ordered_json::array(),
                                   undoes = nlohmann::ordered_json::array();
            for (const std::string &a : e.areas) areas.push_back(json_text(a));
            for (const journal_file &f : e.files) files.push_back({{"path", f.path}, {"change", change_of(f)}});
            for (int u : e.undoes) undoes.push_back(u);
            // The ordered type prints the members in the order written here. undone_by is entered
            // as null to hold its place and stays null while no later entry has undone this one.
            nlohmann::ordered_json o = {{"number", e.number},     {"time", local_time(e.time)},
                                        {"operation", e.operation}, {"areas", areas},
                                        {"files", files},           {"undoes", undoes},
                                        {"undone", row.undone_by != 0}, {"undone_by", nullptr}};
            if (row.undone_by) o["undone_by"] = row.undone_by;
            // Present only for a damaged entry, so its absence means that no damage was found.
            if (!e.damage.empty()) o["damaged"] = e.damage;
            print_json_line(o);
            continue;
        }
        std::string areas;
        // The names go through the same conversion as in the JSON form, so both show an area
        // alike.
        for (const std::string &a : e.areas) areas += (areas.empty() ? "" : ", ") + json_text(a).get<std::string>();
        char head[48];
        // Pads the number to four places: 7 gives "   7  ", the width of the "   -  " that starts
        // an interrupted line. A longer number is not cut, it only shifts its line.
        std::snprintf(head, sizeof head, "%4d  ", e.number);
        print_line(head + local_time(e.time) + "  " + e.operation + "  areas: " + (areas.empty() ? "-" : areas) +
                   "  files: " + std::to_string(e.files.size()) +
                   (row.undone_by ? "  undone by " + std::to_string(row.undone_by) : std::string()) +
                   (e.damage.empty() ? std::string() : "  DAMAGED, cannot be undone: " + e.damage + ": " + e.dir));
    }
    return cli_done;
}

}  // namespace

// constinit has the object initialised at compile time, so it is ready before any code that runs
// at startup. An undo can be recorded as an entry of its own, whose number run_undo prints;
// history_command leaves journals_itself at its default.
constinit const cli_command undo_command{
    .name = "undo",
    .description = "take back the last operation in the journal, or entry N and every later one",
    .declare = declare_options<undo_options, add_undo_options, run_undo>,
    .journals_itself = true};
constinit const cli_command history_command{
    "history", "the journal's entries, newest first: number, time, operation, areas, files, undone",
    declare_options<history_options, add_history_options, run_history>};
