// areas: a line (or JSON object) per area of dirs.dat.
#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/dir_stream.h"
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/messages.h"
#include "app/cli/utf8_text.h"

#include <cstdio>

namespace {

struct areas_options {
    bool json = false;
};

void add_areas_options(CLI::App &app, areas_options &o) {
    app.add_flag("--json", o.json, "one JSON object per area and line");
}

int run_areas(const bbs_session &bbs, const areas_options &options) {
    if (!options.json) print_line(" No Name                                      Files   Max DSL Path");
    for (std::size_t i = 0; i < bbs.table.size(); ++i) {
        const directory_record &area = bbs.table[i];
        const dir_reader reader(area_dir_path(bbs.config, area));
        if (options.json) {
            // "files" starts as null so that the key keeps its place in the ordered object. It
            // stays null when the .dir cannot be opened, which differs from the 0 of an empty
            // area.
            nlohmann::ordered_json o = {{"number", i + 1},
                                {"name", json_text(area.name())},
                                {"filename", json_text(area.filename())},
                                {"files", nullptr},
                                {"max_files", area.max_files()},
                                {"dsl", area.dsl()},
                                {"path", json_text(area.path())}};
            if (reader.is_open()) o["files"] = reader.count();
            print_json_line(o);
            continue;
        }
        std::string name(area.name());
        // Padded while still CP437, where one byte is one character; in UTF-8 an accented letter
        // takes two bytes and would shift the columns. A longer name is not cut.
        if (name.size() < 40) name.append(40 - name.size(), ' ');
        char numbers[64];
        // The temporary string behind c_str() lives until the end of this statement, so the
        // pointer is valid during the call.
        std::snprintf(numbers, sizeof numbers, "%6s %5d %3u ",
                      reader.is_open() ? std::to_string(reader.count()).c_str() : "-", area.max_files(), area.dsl());
        char number[24];
        std::snprintf(number, sizeof number, "%3zu ", i + 1);
        print_line(number + cp437_to_shown_utf8(name) + numbers + cp437_to_shown_utf8(area.path()));
    }
    return cli_done;
}

}  // namespace

constinit const cli_command areas_command{"areas",
                                          "number, name, files, max files, dsl and download path of each area",
                                          declare_options<areas_options, add_areas_options, run_areas>};
