/*
 * Runs the scans on threads of their own and hands each result to turn on the caller's thread, in
 * the order of the areas.
 */
#include "app/cli/upload_ahead.h"

#include <future>
#include <map>

void upload_in_turn(const std::vector<int> &areas, const std::function<area_scan(int index)> &scan,
                    const std::function<void(std::size_t k, area_scan scanned)> &turn) {
    constexpr std::size_t scanned_ahead = 3;
    std::map<std::size_t, std::future<area_scan>> ahead;
    std::size_t next_scan = 0;
    for (std::size_t k = 0; k < areas.size(); ++k) {
        // At k = 0 this starts scans 0 to 3, and each later turn starts one more.
        for (; next_scan < areas.size() && next_scan <= k + scanned_ahead; ++next_scan)
            ahead[next_scan] = std::async(std::launch::async, [&scan, i = areas[next_scan]] { return scan(i); });
        area_scan scanned = ahead[k].get();
        ahead.erase(k);
        turn(k, std::move(scanned));
    }
}
