/*
 * Turns the gathered figures into the statistics page, one chart after another. Two helpers first
 * sort the per-day upload counts into calendar months and age ranges, both measured back from the
 * newest upload rather than from today. The figures are only read, so every area has to be added
 * to them before the page is built.
 */
#include "app/web/charts.h"
#include "app/web/page_frame.h"
#include "app/web/pages.h"
#include "app/web/record_day.h"
#include <cstdio>

std::vector<month_count> uploads_per_month(const web_figures &figures) {
    std::vector<month_count> months;
    if (!figures.newest) return months;
    const civil_date last = civil_of_day(*figures.newest);
    // Months are numbered year * 12 + month - 1, so that subtracting crosses year ends. Newest
    // 2024-03 is 24290; less 23 gives 24267, which is 2022-04.
    int index = last.year * 12 + (last.month - 1) - 23;  // the first of the 24
    for (int k = 0; k < 24; ++k, ++index) months.push_back({index / 12, index % 12 + 1, 0});
    const int first_day = day_of_civil({months.front().year, months.front().month, 1});
    // The map is ordered by day, so this skips everything before the first month shown.
    for (auto it = figures.uploads_by_day.lower_bound(first_day); it != figures.uploads_by_day.end(); ++it) {
        const civil_date d = civil_of_day(it->first);
        const int k = (d.year * 12 + d.month - 1) - (months.front().year * 12 + months.front().month - 1);
        if (k >= 0 && k < 24) months[static_cast<std::size_t>(k)].files += it->second;
    }
    return months;
}

std::vector<age_bucket> file_ages(const web_figures &figures) {
    std::vector<age_bucket> ages = {{"under 1 month"}, {"1-6 months"}, {"6-12 months"}, {"1-2 years"},
                                    {"2-5 years"},     {"5-10 years"}, {"10 years +"},  {"no date"}};
    static constexpr int limits[] = {30, 182, 365, 730, 1826, 3652};
    for (const auto &[day, count] : figures.uploads_by_day) {
        // Reading newest is sound here because add_area_figures sets it whenever it has counted a
        // day. As the largest day, it keeps age from going negative.
        const int age = *figures.newest - day;
        std::size_t k = 0;
        while (k < 6 && age >= limits[k]) ++k;
        // Limits are the first day of the next range: age 29 stays in slot 0, 30 goes to slot 1,
        // and 3652 or more ends in slot 6. Slot 7 is left for undated files.
        ages[k].files += count;
    }
    ages[7].files = figures.undated;
    return ages;
}

namespace {

std::string area_label(const web_area &a) { return std::to_string(a.number) + " " + a.name; }

}  // namespace

std::string stats_page(const web_site &site, const web_figures &figures) {
    html out;
    page_start(out, site, "Statistics");

    chart files{"files-per-area", "Files per area", "Area", "Files", false, {}};
    chart bytes{"bytes-per-area", "Bytes per area (recorded sizes)", "Area", "Bytes", true, {}};
    for (const web_area &a : figures.areas) {
        files.items.push_back({area_label(a), a.files});
        bytes.items.push_back({area_label(a), a.bytes});
    }
    bar_chart(out, files);
    bar_chart(out, bytes);

    chart months{"uploads-per-month", "Uploads per month, the last 24 months", "Month", "Files", false, {}};
    for (const month_count &m : uploads_per_month(figures)) {
        char label[16];
        std::snprintf(label, sizeof label, "%04d-%02d", m.year, m.month);
        months.items.push_back({label, m.files});
    }
    column_chart(out, months);

    // The 20 in the title is plain text and does not follow web_figures::top_count.
    chart top{"most-downloaded", "The 20 most downloaded files", "File", "Downloads", false, {}};
    for (const web_top_file &t : figures.top) top.items.push_back({t.name + " (area " + std::to_string(t.area) + ")", t.downloads});
    bar_chart(out, top);

    chart ages{"file-ages", "Age of the files at the newest upload", "Age", "Files", false, {}};
    for (const age_bucket &b : file_ages(figures)) ages.items.push_back({b.label, b.files});
    column_chart(out, ages);

    page_end(out, false);
    return out.take();
}
