/*
 * Matches arguments to records and gives back record numbers in argument order. pick_named_records
 * looks names up in an index built once from the padded names, while pick_masked_records scans the
 * records anew for each argument, since a mask has no single key to look up. Both remember what
 * earlier arguments took and report a miss as an entry of number 0.
 */
#include "app/cli/named_records.h"

#include "app/bbsdata/names.h"

#include "platform/dir_search.h"
#include "platform/path.h"

#include <unordered_map>
#include <unordered_set>

std::vector<named_record> pick_named_records(const std::vector<file_record> &records,
                                             const std::vector<std::string> &names) {
    // Record numbers of each padded name, in record order, and how many of
    // them the arguments so far have taken.
    std::unordered_map<std::string, std::vector<std::uint32_t>> numbers;
    for (std::size_t n = 0; n < records.size(); ++n)
        numbers[padded_form(records[n].filename())].push_back(static_cast<std::uint32_t>(n + 1));
    std::unordered_map<std::string, std::size_t> taken;
    std::vector<named_record> picked;
    for (const std::string &name : names) {
        named_record r{name, 0};
        const std::string padded = padded_form(name);
        // An argument whose padded form is blank_padded_name keeps number 0, even when records
        // have that form too.
        if (auto it = numbers.find(padded); it != numbers.end() && padded != blank_padded_name) {
            std::size_t &k = taken[padded];
            // With the name at records 2 and 5, its first argument gets 2, the second 5, and a
            // third keeps 0.
            if (k < it->second.size()) r.number = it->second[k++];
        }
        picked.push_back(std::move(r));
    }
    return picked;
}

bool is_name_mask(std::string_view argument) { return argument.find_first_of("*?") != std::string_view::npos; }

std::vector<named_record> pick_masked_records(const std::vector<file_record> &records,
                                              const std::vector<std::string> &arguments) {
    std::unordered_set<std::uint32_t> taken;
    std::vector<named_record> picked;
    for (const std::string &argument : arguments) {
        const bool mask = is_name_mask(argument);
        const std::string padded = mask ? std::string() : padded_form(argument);
        bool any = false;
        for (std::size_t n = 0; n < records.size(); ++n) {
            const auto number = static_cast<std::uint32_t>(n + 1);
            // Masks and names share this set: after W*.ZIP took record 3, a later argument naming
            // that file moves on to the next record of the name.
            if (taken.count(number)) continue;
            const std::string_view stored = records[n].filename();
            // A stored name must pass plain_dos_name before a mask is tried on it; a name argument
            // is compared in padded form instead.
            const bool hit = mask ? plain_dos_name(stored) && pf_mask_match(argument, pf_plain_name(stored))
                                  : padded != blank_padded_name && padded_form(stored) == padded;
            if (!hit) continue;
            taken.insert(number);
            picked.push_back({argument, number, mask});
            any = true;
            if (!mask) break;
        }
        if (!any) picked.push_back({argument, 0, mask});
    }
    return picked;
}
