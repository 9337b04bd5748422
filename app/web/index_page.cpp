/*
 * Builds the index page in one string: the totals, then a table with one row per area in the order
 * of the figures. The totals need their own pass over the areas because their sentence stands
 * above the table.
 */
#include "app/web/charts.h"
#include "app/web/page_frame.h"
#include "app/web/pages.h"
#include "app/web/record_day.h"

std::string index_page(const web_site &site, const web_figures &figures) {
    html out;
    // With an empty heading the page shows the site's title alone, without a second heading.
    page_start(out, site, "");
    std::uint64_t files = 0, bytes = 0;
    for (const web_area &a : figures.areas) files += a.files, bytes += a.bytes;
    out << markup("<p>");
    out.text(grouped(files)) << markup(" files in ");
    out.number(static_cast<std::uint64_t>(figures.areas.size())) << markup(" areas, ");
    out.text(byte_text(bytes)) << markup(". <a href=\"new.html\">New files</a>, <a href=\"stats.html\">statistics</a>.</p>\n");
    out << markup("<table class=\"areas\">\n<thead><tr><th class=\"r\">Number</th><th>Area</th><th class=\"r\">Files</th>"
                  "<th class=\"r\">Size</th><th>Newest upload</th></tr></thead>\n<tbody>\n");
    for (const web_area &a : figures.areas) {
        out << markup("<tr><td class=\"r\">");
        out.number(a.number) << markup("</td><td><a href=\"");
        out.text(area_page_name(a.number)) << markup("\">");
        out.bbs(a.name) << markup("</a></td><td class=\"r\">");
        out.text(grouped(a.files)) << markup("</td><td class=\"r\">");
        out.text(byte_text(a.bytes)) << markup("</td><td>");
        // An area without a newest day gets an empty cell if it was readable, so an unreadable one
        // is told apart.
        if (a.newest) out.text(iso_date(*a.newest));
        else if (!a.readable) out << markup("cannot be read");
        out << markup("</td></tr>\n");
    }
    out << markup("</tbody>\n</table>\n");
    // This table has no sort keys, so the script is left out.
    page_end(out, false);
    return out.take();
}
