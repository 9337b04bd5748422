// export list (files-bbs|descript-ion) [AREA...] --out DIR: one list file per
// area in DIR, named by the area's data file name: AREA01.BBS for FILES.BBS
// lists, AREA01.ION for DESCRIPT.ION lists (AREA<number> when the data file
// name cannot name a file). Every record is listed, present or not.
#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/names.h"
#include "app/cli/area_contents.h"
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/list_files.h"
#include "app/cli/messages.h"
#include "app/cli/output_file.h"
#include "app/cli/utf8_text.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/bbs_lock.h"

#include <cerrno>

namespace {

// Writes one list per selected area. For each area the records, and for FILES.BBS lists also the
// extended descriptions, are read into memory under a lock; the lock is then released, the list is
// built as one string and written in one call. An area that cannot be read or written, or a record
// that cannot be listed, sets the status to cli_failed, and the loop goes on with the next one.
struct export_list_options {
    std::string kind;  // files-bbs or descript-ion
    std::vector<std::string> areas;
    std::string out;   // host directory
};

void add_export_list_options(CLI::App &app, export_list_options &o) {
    app.add_option("KIND", o.kind, "files-bbs or descript-ion")->required()->check(CLI::IsMember({"files-bbs", "descript-ion"}));
    app.add_option("AREA", o.areas, "areas to list (default: all)")->option_text("AREA...");
    app.add_option("--out", o.out, "the directory that receives AREA.BBS or AREA.ION per area")
        ->required()
        ->option_text("DIR")
        ->transform(from_start_directory());
}

// index is 0-based and used only for the fallback name: the area at index 4 with the data file
// name "A/B" gives AREA5.BBS or AREA5.ION.
std::string list_file_name(const directory_record &area, int index, bool files_bbs) {
    std::string base(area.filename());
    bool usable = !base.empty() && base.front() != '.';
    // The name becomes part of a host path, so a separator would lead to another directory. The
    // cast matters where char is signed: CP437 bytes from 0x80 up would be negative there and
    // count as control characters.
    for (char c : base)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) usable = false;
    if (!usable) base = "AREA" + std::to_string(index + 1);
    return base + (files_bbs ? ".BBS" : ".ION");
}

int run_export_list(const bbs_session &bbs, const export_list_options &options) {
    const bool files_bbs = options.kind == "files-bbs";
    std::vector<int> areas;
    if (!select_areas(bbs.table, options.areas, areas)) return cli_usage;
    // Checked once before the loop, so an unusable directory gives one error instead of one per
    // area.
    const int err = pf_host_directory_error(options.out);
    if (err) {
        print_error(file_error(options.out, "cannot write into", err));
        return cli_failed;
    }
    int status = cli_done;
    for (int index : areas) {
        const directory_record &area = bbs.table[static_cast<std::size_t>(index)];
        const std::string dir_path = area_dir_path(bbs.config, area);
        // The .dir and .EXT files read under the area's shared lock, as of
        // one moment (a lock not had in time does not stop the export).
        pf_bbs_lock lock;
        lock.acquire({dir_path, area_ext_path(bbs.config, area)}, pf_lock_kind::shared);
        const area_records dir = read_area_records(dir_path);
        if (!dir.opened) {
            print_error(file_error(dir_path, "cannot open", dir.error));
            status = cli_failed;
            continue;
        }
        std::unordered_map<std::string, std::string> texts;
        // Only FILES.BBS entries carry extended descriptions, so the .EXT is not read for the
        // other kind. A read error is printed but does not stop the list.
        if (files_bbs) {
            const ext_contents ext = read_ext_contents(area_ext_path(bbs.config, area));
            if (ext.error) print_error(file_error(area_ext_path(bbs.config, area), "cannot read", ext.error));
            texts = ext_texts(ext.image);
        }
        // Records and texts are in memory by now, so other users of the area do not wait while the
        // list is built and written.
        lock.release();
        const std::string path = options.out + "/" + list_file_name(area, index, files_bbs);
        std::string text;
        std::size_t written = 0;
        for (const file_record &r : dir.records) {
            const std::string name = pf_plain_name(r.filename());
            std::optional<std::string> entry;
            if (files_bbs) {
                std::vector<std::string> extended;
                // The texts are keyed by the padded form of the name, so the record's name must be
                // padded the same way; the plain name written to the list would not match.
                if (auto it = texts.find(padded_form(r.filename())); it != texts.end())
                    extended = ext_text_lines(it->second);
                entry = files_bbs_entry(name, r.description(), extended);
            } else {
                entry = descript_ion_entry(name, r.description());
            }
            // No entry means that the name cannot be expressed in this list format. Only this
            // record is left out, and written does not count it.
            if (!entry) {
                print_error(path + ": record of \"" + cp437_to_shown_utf8(name) + "\" left out: its name cannot be written in a list");
                status = cli_failed;
                continue;
            }
            text += *entry;
            ++written;
        }
        // An area without records gets here too, with an empty text and a count of 0.
        if (!write_new_output(path, text, bbs)) {
            status = cli_failed;
            continue;
        }
        print_line("wrote " + path + ": " + std::to_string(written) + " entries of area " + std::to_string(index + 1));
    }
    return status;
}

}  // namespace

constinit const cli_command export_list_command{
    "list", "a FILES.BBS or DESCRIPT.ION list of each area into a directory",
    declare_options<export_list_options, add_export_list_options, run_export_list>};
