/*
 * Loads the configuration, then the area table that is found through it, and turns command
 * arguments into 0-based indexes into that table. Failures are printed here, so a false return
 * needs no further message from the caller.
 */
#include "app/cli/bbs_session.h"

#include "app/bbsdata/bbs_files.h"
#include "app/cli/messages.h"
#include "app/cli/utf8_text.h"
#include "platform/path.h"

#include <algorithm>
#include <cerrno>

bool open_bbs(bbs_session &bbs) {
    // Cleared so that an errno left by earlier work is not reported; if the load fails without
    // setting one, ENOENT stands in.
    errno = 0;
    if (!load_config(bbs.config)) {
        print_error(file_error("CONFIG.DAT", "cannot open for reading and writing", errno ? errno : ENOENT));
        return false;
    }
    errno = 0;
    if (load_area_table(bbs.config, bbs.table) < 0) {
        print_error(file_error(dirs_dat_path(bbs.config), "cannot open", errno ? errno : ENOENT));
        return false;
    }
    return true;
}

bool select_areas(const std::vector<directory_record> &table, const std::vector<std::string> &arguments,
                  std::vector<int> &areas) {
    areas.clear();
    if (arguments.empty()) {
        for (std::size_t i = 0; i < table.size(); ++i) areas.push_back(static_cast<int>(i));
        return true;
    }
    std::vector<bool> taken(table.size());
    for (const std::string &a : arguments) {
        int i = find_area(table, a);
        if (i < 0) {
            print_error("no area \"" + a + "\" (give its number, name or data file name; see: ambrelutil areas)");
            return false;
        }
        // Arguments "2 1 2", taken as area numbers, give indexes 1, 0: the repeat is dropped, the
        // order kept.
        if (!taken[static_cast<std::size_t>(i)]) areas.push_back(i);
        taken[static_cast<std::size_t>(i)] = true;
    }
    return true;
}

bool select_areas_or_all(const std::vector<directory_record> &table, const std::vector<std::string> &arguments,
                         bool all, std::vector<int> &areas) {
    // True when both or neither are given, as the two sides are then equal.
    if (all == !arguments.empty()) {
        print_error(all ? "give AREA... or --all, not both" : "give AREA... or --all");
        return false;
    }
    // With --all the arguments are empty here, which select_areas takes as every area.
    return select_areas(table, arguments, areas);
}

std::string area_label(const std::vector<directory_record> &table, int index) {
    // The index is not range-checked; index 0 reads "area 1 (...)".
    return "area " + std::to_string(index + 1) + " (" +
           cp437_to_shown_utf8(table[static_cast<std::size_t>(index)].name()) + ")";
}
