/*
 * Folds the areas' file lists one at a time into a shared web_figures, then picks the new files
 * out of it. Each add_area_figures call updates the day counts, the top list and the newest day,
 * and trims the new-file candidates to that day. new_files_in_order gives its final answer only
 * after the last area is added.
 */
#include "app/web/site.h"

#include "app/web/record_day.h"
#include "platform/path.h"

#include <algorithm>

std::string area_page_name(int number) { return "area-" + std::to_string(number) + ".html"; }

namespace {

bool more_downloaded(const web_top_file &a, const web_top_file &b) {
    if (a.downloads != b.downloads) return a.downloads > b.downloads;
    if (a.area != b.area) return a.area < b.area;
    return a.order < b.order;
}

}  // namespace

void add_area_figures(web_figures &figures, const web_site &site, web_area area, const std::vector<web_file> &files) {
    area.files = static_cast<std::uint32_t>(files.size());
    area.bytes = 0;
    area.newest.reset();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const file_record &r = files[i].record;
        area.bytes += r.size();
        const std::optional<int> day = record_day(r);
        if (day) {
            ++figures.uploads_by_day[*day];
            if (!area.newest || *day > *area.newest) area.newest = day;
        } else {
            ++figures.undated;
        }
        // The most downloaded so far, kept in order.
        if (r.times_downloaded() == 0) continue;
        web_top_file candidate{r.times_downloaded(), area.number, i, {}};
        // A full list turns away a candidate that does not beat its last entry, before a name is
        // made for it.
        if (figures.top.size() == web_figures::top_count && !more_downloaded(candidate, figures.top.back())) continue;
        candidate.name = pf_plain_name(r.filename());
        figures.top.insert(std::upper_bound(figures.top.begin(), figures.top.end(), candidate, more_downloaded),
                           std::move(candidate));
        if (figures.top.size() > web_figures::top_count) figures.top.pop_back();
    }

    if (area.newest && (!figures.newest || *area.newest > *figures.newest)) figures.newest = area.newest;
    if (figures.newest) {
        // The window includes both ends: with newest day 100 and new_days 30, first is 71. The
        // newest day only grows, so a file dropped here could not qualify later.
        const int first = *figures.newest - (site.new_days - 1);
        std::erase_if(figures.new_files, [&](const web_new_file &f) { return f.day < first; });
        for (std::size_t i = 0; i < files.size(); ++i) {
            const std::optional<int> day = record_day(files[i].record);
            if (day && *day >= first) figures.new_files.push_back({*day, area.number, i, files[i]});
        }
    }
    figures.areas.push_back(std::move(area));
}

// The pointers lead into figures.new_files, so they hold only while that vector is unchanged. A
// new_days above the one used while gathering cannot bring back dropped files.
std::vector<const web_new_file *> new_files_in_order(const web_figures &figures, int new_days) {
    std::vector<const web_new_file *> out;
    if (!figures.newest) return out;
    const int first = *figures.newest - (new_days - 1);
    for (const web_new_file &f : figures.new_files)
        if (f.day >= first) out.push_back(&f);
    std::sort(out.begin(), out.end(), [](const web_new_file *a, const web_new_file *b) {
        if (a->day != b->day) return a->day > b->day;
        if (a->area != b->area) return a->area < b->area;
        return a->order < b->order;
    });
    return out;
}
