/*
 * Turns what happened to each file into output and running totals. skipped_event builds the events
 * for files passed over, tell counts and prints one event, and summary prints the totals that the
 * earlier calls have added up. The totals' areas and list are only read here, so the caller sets
 * them before summary. Areas are numbered from 0 in the events and from 1 in the JSON fields.
 */
#include "app/cli/upload_report.h"

#include "app/archive_desc/desc_map.h"
#include "app/cli/area_contents.h"
#include "app/cli/bbs_session.h"
#include "app/cli/messages.h"
#include "app/cli/plan_failures.h"
#include "app/cli/utf8_text.h"
#include "charset/text_charset.h"

using json = nlohmann::ordered_json;

// Only the pointer to reason is kept, so it must outlive the event, as a string literal does.
upload_event skipped_event(const std::string &file, const char *reason, std::string why) {
    upload_event e;
    e.kind = upload_event::skipped;
    e.file = file;
    e.reason = reason;
    e.why = std::move(why);
    return e;
}

// Two causes share the JSON reason "not_dos_name" and differ only in their text, so a reader of
// the JSON cannot tell them apart. The value none gives an event with an empty reason and text.
upload_event skipped_event(const std::string &file, upload_skip why, const directory_record &area) {
    switch (why) {
    case upload_skip::no_dos_name: return skipped_event(file, "not_dos_name", "no DOS 8.3 name");
    case upload_skip::recorded: return skipped_event(file, "recorded", "recorded already");
    case upload_skip::other_file: return skipped_event(file, "not_dos_name", "its DOS name names another file");
    case upload_skip::area_full:
        return skipped_event(file, "area_full", "area full (max files " + std::to_string(area.max_files()) + ")");
    case upload_skip::no_description: return skipped_event(file, "no_description", "no description");
    case upload_skip::none: break;
    }
    return skipped_event(file, "", "");
}

// plan and result are dereferenced only for an added event whose ok is false; in every other case
// they may be null. The switch fills both the text line and the JSON object, and the mode picks
// one of them afterwards.
void upload_report::tell(int index, const upload_event &e, bool ok, const change_plan *plan, const plan_result *result) {
    const std::string label = area_label(table_, index);
    const std::string file = cp437_to_shown_utf8(e.file);
    json o;
    std::string line;
    switch (e.kind) {
    case upload_event::added: {
        // The failures are printed by print_item_failures, so line stays empty and text mode
        // prints nothing more for the file. In JSON mode the "failed" object still follows.
        if (!ok) {
            ++totals.failed;
            print_item_failures(*plan, *result, e.item, label + ": " + file);
            o = {{"action", "failed"}, {"area", index + 1}, {"area_name", json_text(table_[index].name())},
                 {"file", file}};
            break;
        }
        ++totals.added;
        const std::vector<std::string> lines = ext_text_lines(e.extended);
        line = "added: " + label + ": " + file + " \"" + cp437_to_shown_utf8(e.record.description()) + "\"";
        if (!lines.empty()) line += " (" + std::to_string(lines.size()) + " extended lines)";
        json extended = json::array();
        for (const std::string &l : lines) extended.push_back(json_text(l));
        // A brace list made up of pairs that start with a string becomes a JSON object, and
        // ordered_json keeps the keys in the order written here.
        o = {{"action", "added"},
             {"area", index + 1},
             {"area_name", json_text(table_[index].name())},
             {"file", file},
             {"name", json_text(e.record.filename())},
             {"size", e.record.size()},
             {"date", json_text(e.record.date())},
             {"uploader", json_text(e.record.uploader())},
             {"upload_time", e.record.upload_time()},
             {"source", e.source},
             {"description", json_text(e.record.description())},
             {"extended", extended}};
        break;
    }
    case upload_event::duplicate: {
        ++totals.duplicates;
        line = "duplicate: " + label + ": " + file + ": also in ";
        json numbers = json::array();
        // With areas {0, 4} the line ends in the two labels joined by a comma, and the JSON array
        // is [1, 5].
        for (std::size_t k = 0; k < e.areas.size(); ++k) {
            line += (k ? ", " : "") + area_label(table_, e.areas[k]);
            numbers.push_back(e.areas[k] + 1);
        }
        o = {{"action", "duplicate"}, {"area", index + 1}, {"area_name", json_text(table_[index].name())},
             {"file", file}, {"areas", numbers}};
        break;
    }
    case upload_event::skipped:
        ++totals.skipped;
        line = "skipped: " + label + ": " + file + ": " + e.why;
        // The JSON object carries the fixed reason and leaves out the text in why, which only the
        // printed line shows.
        o = {{"action", "skipped"}, {"area", index + 1}, {"area_name", json_text(table_[index].name())},
             {"file", file}, {"reason", e.reason}};
        break;
    }
    if (json_)
        print_json_line(o);
    else if (!line.empty())
        print_line(line);
    // Dropped lines are told only for a file that went in, after its own line or object and as a
    // separate one, so one event can print up to three.
    if (e.kind == upload_event::added && ok && e.cut_lines > 0) {
        // Text the record could not hold is told, never dropped in silence.
        const std::string lines = std::to_string(e.cut_lines) + (e.cut_lines == 1 ? " line" : " lines");
        if (json_)
            print_json_line({{"action", "cut"}, {"area", index + 1}, {"area_name", json_text(table_[index].name())},
                             {"file", file}, {"lines", e.cut_lines}});
        else
            print_line("cut: " + label + ": " + file + ": " + lines + " beyond the extended description's " +
                       std::to_string(ext_max_lines) + " dropped");
    }
    if (e.kind == upload_event::added && ok && !e.unconverted.empty()) {
        // A character CP437 has no form for is stored as "?", and told.
        if (json_) {
            json chars = json::array();
            // Each character becomes a JSON string of its own in UTF-8, while the text form below
            // names it by its label.
            for (char32_t c : e.unconverted) chars.push_back(utf8_of(c));
            print_json_line({{"action", "unconverted"}, {"area", index + 1},
                             {"area_name", json_text(table_[index].name())}, {"file", file},
                             {"characters", chars}});
        } else {
            std::string chars;
            for (char32_t c : e.unconverted) chars += (chars.empty() ? "" : ", ") + char_label(c);
            print_line("unconverted: " + label + ": " + file + ": " + chars + " (no CP437 form, stored as \"?\")");
        }
    }
}

// Unlike tell, this has no area to name: the entry matched no file in any of them, so the list's
// line number is what locates it.
void upload_report::tell_no_file(const std::string &name, std::size_t line) {
    ++totals.no_file;
    if (json_)
        print_json_line({{"action", "no_file"}, {"file", json_text(name)}, {"list_line", line}});
    else
        print_line("no file: " + cp437_to_shown_utf8(name) + " (list line " + std::to_string(line) + ")");
}

void upload_report::summary(bool dry_run) const {
    const upload_totals &t = totals;
    if (json_) {
        json s = {{"areas", t.areas}, {"added", t.added}, {"skipped", t.skipped}, {"duplicates", t.duplicates},
                  {"failed", t.failed}};
        // JSON has no_file whenever a list was read, even when it is 0; the text form mentions it
        // only when it is above 0.
        if (t.list) s["no_file"] = t.no_file;
        s["dry_run"] = dry_run;
        print_json_line({{"summary", s}});
    } else {
        print_line("added " + std::to_string(t.added) + " files to " + std::to_string(t.areas) + " areas, " +
                   std::to_string(t.skipped) + " skipped, " + std::to_string(t.duplicates) + " duplicates, " +
                   std::to_string(t.failed) + " failed" +
                   (t.no_file ? ", " + std::to_string(t.no_file) + " listed without a file" : std::string()) +
                   (dry_run ? " (dry run: nothing written)" : ""));
    }
}
