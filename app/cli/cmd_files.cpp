// files AREA: a line (or JSON object) per record of one area, with its
// extended description.
#include "app/bbsdata/bbs_files.h"
#include "app/cli/area_contents.h"
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/messages.h"
#include "app/cli/utf8_text.h"
#include "app/bbsdata/names.h"
#include "platform/path.h"
#include "platform/bbs_lock.h"

#include <cstdio>
#include <optional>

namespace {

// Lists the records of one area in .dir order, joining three sources: the record itself, its text
// in the .EXT and whether the file is on disk. Both data files are read under a lock that is
// released before anything is listed. A .dir that cannot be opened ends the command, while a
// failing .EXT is only reported.
struct files_options {
    std::string area;
    bool json = false;
};

void add_files_options(CLI::App &app, files_options &o) {
    app.add_option("AREA", o.area, "the area's number, name or data file name")->required()->option_text("AREA");
    app.add_flag("--json", o.json, "one JSON object per record and line");
}

int run_files(const bbs_session &bbs, const files_options &options) {
    // The index is 0-based and negative when nothing matches; users see index + 1.
    const int index = find_area(bbs.table, options.area);
    if (index < 0) {
        print_error("no area \"" + options.area + "\" (give its number, name or data file name; see: ambrelutil areas)");
        return cli_usage;
    }
    const directory_record &area = bbs.table[static_cast<std::size_t>(index)];
    const std::string dir_path = area_dir_path(bbs.config, area);
    // The .dir and .EXT files read under the area's shared lock, as of one
    // moment (a lock not had in time does not stop the listing).
    pf_bbs_lock lock;
    lock.acquire({dir_path, area_ext_path(bbs.config, area)}, pf_lock_kind::shared);
    const area_records dir = read_area_records(dir_path);
    if (!dir.opened) {
        print_error(file_error(dir_path, "cannot open", dir.error));
        return cli_failed;
    }
    const ext_contents ext = read_ext_contents(area_ext_path(bbs.config, area));
    // Released before printing, since a slow terminal or a paused pipe would otherwise keep the
    // area locked.
    lock.release();
    if (ext.error) print_error(file_error(area_ext_path(bbs.config, area), "cannot read", ext.error));
    const auto texts = ext_texts(ext.image);
    std::optional<area_file_index> present;
    // The index of files on disk is made only when there are records to look up. The loop uses it
    // without a test, which holds because its body does not run for an empty area.
    if (!dir.records.empty()) present.emplace(area);

    for (std::size_t n = 0; n < dir.records.size(); ++n) {
        const file_record &r = dir.records[n];
        std::vector<std::string> extended;
        // Keys are padded names, so the lookup pads too. A record without an entry keeps an empty
        // list.
        if (auto it = texts.find(padded_form(r.filename())); it != texts.end()) extended = ext_text_lines(it->second);
        const bool on_disk = present->present(r.filename());
        if (options.json) {
            // Made an array explicitly: a default JSON value is null, and a record without
            // extended lines would print null instead of [].
            nlohmann::ordered_json lines = nlohmann::ordered_json::array();
            for (const std::string &l : extended) lines.push_back(json_text(l));
            // "extended_flag" is what the record claims and "extended" is what the .EXT holds, so
            // the two can disagree. In the same way "size" is the recorded number, while
            // "size_text" also depends on the file being present.
            print_json_line({{"area", index + 1},
                             {"number", n + 1},
                             {"name", json_text(r.filename())},
                             {"file", json_text(pf_plain_name(r.filename()))},
                             {"size", r.size()},
                             {"size_text", size_text_of(r.size(), on_disk)},
                             {"present", on_disk},
                             {"date", json_text(r.date())},
                             {"downloads", r.times_downloaded()},
                             {"uploader", json_text(r.uploader())},
                             {"upload_time", r.upload_time()},
                             {"extended_flag", r.has_extended_description()},
                             {"description", json_text(r.description())},
                             {"extended", lines}});
            continue;
        }
        char row[64];
        // The date is copied into a string to give %s a terminated text; %-8.8s then pads or cuts
        // it to eight characters.
        std::snprintf(row, sizeof row, " %5s %-8.8s %5u ", size_text_of(r.size(), on_disk).c_str(),
                      std::string(r.date()).c_str(), r.times_downloaded());
        std::string name(r.filename());
        // Twelve columns hold a full DOS name: 8 + 1 + 3. Padding comes before the conversion to
        // UTF-8, while one byte is still one character.
        if (name.size() < 12) name.append(12 - name.size(), ' ');
        print_line(cp437_to_shown_utf8(name) + row + cp437_to_shown_utf8(r.description()));
        // The 34 spaces are the 12 of the name plus the 22 of row (1 + 5 + 1 + 8 + 1 + 5 + 1), so
        // the bar stands under the start of the description.
        for (const std::string &l : extended) print_line(std::string(34, ' ') + "| " + cp437_to_shown_utf8(l));
    }
    return cli_done;
}

}  // namespace

constinit const cli_command files_command{
    "files", "the records of an area: name, size or N/A, date, downloads, description, extended description",
    declare_options<files_options, add_files_options, run_files>};
