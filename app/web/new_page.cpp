/*
 * Builds the page of recent files. new_files_in_order() picks and orders them for the site's
 * number of days, and this code writes them in that order through the shared file table, with the
 * area column on.
 */
#include "app/web/file_table.h"
#include "app/web/page_frame.h"
#include "app/web/pages.h"
#include "app/web/record_day.h"

#include <algorithm>


std::string new_page(const web_site &site, const web_figures &figures) {
    html out;
    page_start(out, site, "New files");
    const std::vector<const web_new_file *> files = new_files_in_order(figures, site.new_days);
    out << markup("<p>");
    out.number(static_cast<std::uint64_t>(files.size())) << markup(" files uploaded in the ");
    out.number(site.new_days) << markup(" days up to ");
    if (figures.newest) out.text(iso_date(*figures.newest));
    else out << markup("the newest upload");
    out << markup(", the newest upload, newest first.</p>\n");
    file_table_start(out, true);
    for (const web_new_file *f : files) {
        // Areas are matched by number, not by position, because an export may hold only some of
        // them. The pointer refers into figures, which stays unchanged here.
        const auto area = std::find_if(figures.areas.begin(), figures.areas.end(),
                                       [&](const web_area &a) { return a.number == f->area; });
        file_table_row(out, site, f->file, area == figures.areas.end() ? nullptr : &*area);
    }
    file_table_end(out);
    page_end(out, true);
    return out.take();
}
