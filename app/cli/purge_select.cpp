/*
 * Collects the records that pass every test, dropping each at the first one it fails. newest marks
 * the protected records beforehand over the whole area, so a record that the masks or the other
 * criteria would spare still uses up one of the kept places.
 */
#include "app/cli/purge_select.h"

#include "app/cli/name_masks.h"
#include "platform/path.h"

#include <algorithm>
#include <numeric>

namespace {

// 64-bit because a day count times this can pass 32 bits: 50,000 days are 4,320,000,000 seconds.
constexpr std::int64_t seconds_a_day = 86400;

// Marks the records among the area's `keep` newest.
std::vector<bool> newest(const std::vector<file_record> &records, std::uint32_t keep) {
    std::vector<bool> kept(records.size());
    if (keep == 0) return kept;
    std::vector<std::size_t> order(records.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable: of two records uploaded at the same time the earlier comes first.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // Upload times 5, 9, 9 give the order 1, 2, 0: a keep of 1 marks index 1, a keep of 2 also
        // index 2.
        return records[a].upload_time() > records[b].upload_time();
    });
    const std::size_t n = std::min<std::size_t>(keep, order.size());
    for (std::size_t k = 0; k < n; ++k) kept[order[k]] = true;
    return kept;
}

}  // namespace

std::vector<std::size_t> purge_selection(const std::vector<file_record> &records, const purge_criteria &criteria,
                                         std::uint32_t now) {
    std::vector<std::size_t> picked;
    if (!criteria.any()) return picked;
    const std::vector<bool> kept = criteria.keep_newest ? newest(records, *criteria.keep_newest)
                                                        : std::vector<bool>(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const file_record &r = records[i];
        if (kept[i]) continue;
        // With 1 day, an age of 86,400 seconds is spared and 86,401 passes; signed arithmetic
        // makes the age of a future upload negative, so it is spared too.
        if (criteria.older_than_days &&
            std::int64_t{now} - std::int64_t{r.upload_time()} <= std::int64_t{*criteria.older_than_days} * seconds_a_day)
            continue;
        if (criteria.downloads_below && r.times_downloaded() >= *criteria.downloads_below) continue;
        if (!picked_by_masks(criteria.mask, criteria.exclude, pf_plain_name(r.filename()))) continue;
        picked.push_back(i);
    }
    return picked;
}
