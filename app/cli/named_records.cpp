#include "app/cli/named_records.h"

#include "app/bbsdata/names.h"

#include <unordered_map>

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
        if (auto it = numbers.find(padded); it != numbers.end() && padded != blank_padded_name) {
            std::size_t &k = taken[padded];
            if (k < it->second.size()) r.number = it->second[k++];
        }
        picked.push_back(std::move(r));
    }
    return picked;
}
