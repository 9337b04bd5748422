// The pages of the export, each built from plain inputs into bytes: no page
// reads the disk or the clock, so the same BBS gives the same bytes.
#pragma once

#include "app/web/html.h"
#include "app/web/site.h"

#include <string>
#include <vector>

// index.html: the BBS's name and its areas (number, name, files, size,
// newest upload), with links to each area, new.html and stats.html.
std::string index_page(const web_site &site, const web_figures &figures);

// One area's page: its files (name, size or N/A, date, downloads,
// description, the extended description in <pre> under it), appended to
// `out` so a large area is built in one string.
void area_page(html &out, const web_site &site, const web_area &area, const std::vector<web_file> &files);

// new.html: the files of the last new_days days up to the newest upload,
// newest first, across areas.
std::string new_page(const web_site &site, const web_figures &figures);

// stats.html: files and bytes per area, uploads per month over the last 24
// months, the 20 most downloaded files and the age of the files.
std::string stats_page(const web_site &site, const web_figures &figures);

// The figures behind stats.html's pictures, for the page and its tests.
struct month_count {
    int year = 0, month = 0;
    std::uint32_t files = 0;
};
// The 24 months up to the newest upload's, oldest first.
std::vector<month_count> uploads_per_month(const web_figures &figures);

struct age_bucket {
    const char *label;
    std::uint32_t files = 0;
};
// Files by age at the newest upload: under 1 month (30 days), 1-6 months,
// 6-12 months, 1-2 years, 2-5 years, 5-10 years, 10 years and more, and
// without a date.
std::vector<age_bucket> file_ages(const web_figures &figures);
