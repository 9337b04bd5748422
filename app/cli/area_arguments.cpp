#include "app/cli/area_arguments.h"

#include "app/bbsdata/bbs_files.h"
#include "app/cli/exit_status.h"
#include "app/cli/messages.h"
#include "app/cli/named_records.h"
#include "app/cli/utf8_text.h"
#include "platform/path.h"

int named_area(const bbs_session &bbs, const std::string &argument) {
    const int index = find_area(bbs.table, argument);
    if (index < 0) print_error("no area \"" + argument + "\" (give its number, name or data file name; see: ambrelutil areas)");
    return index;
}

std::optional<area_records> records_of(const bbs_session &bbs, int index) {
    const std::string path = area_dir_path(bbs.config, bbs.table[static_cast<std::size_t>(index)]);
    area_records recs = read_area_records(path);
    if (!recs.opened) {
        print_error(area_label(bbs.table, index) + ": " + file_error(cp437_to_shown_utf8(path), "cannot open", recs.error));
        return std::nullopt;
    }
    return recs;
}

std::optional<named_file> one_named_file(const bbs_session &bbs, const std::string &area, const std::string &name,
                                         int *status) {
    named_file f;
    f.area = named_area(bbs, area);
    *status = cli_usage;
    if (f.area < 0) return std::nullopt;
    *status = cli_failed;
    std::optional<area_records> recs = records_of(bbs, f.area);
    if (!recs) return std::nullopt;
    f.recs = std::move(*recs);
    f.label = area_label(bbs.table, f.area);
    f.number = pick_named_records(f.recs.records, {name}).front().number;
    if (!f.number) {
        print_error(f.label + ": " + name + ": no record of that name");
        return std::nullopt;
    }
    f.about = f.label + ": " + cp437_to_shown_utf8(pf_plain_name(f.record().filename()));
    *status = cli_done;
    return f;
}

bool present_on_disk(const directory_record &area, std::string_view stored_name) {
    const std::optional<std::string> path = area_file_path(area, stored_name);
    return path && file_exists(*path);
}
