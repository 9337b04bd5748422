/*
 * Writes the page of one file area: a line with its number and file count, then a table with one
 * row per file in the order given.
 */
#include "app/web/file_table.h"
#include "app/web/page_frame.h"
#include "app/web/pages.h"

void area_page(html &out, const web_site &site, const web_area &area, const std::vector<web_file> &files) {
    page_start(out, site, area.name);
    out << markup("<p>Area ");
    out.number(area.number) << markup(": ");
    out.number(static_cast<std::uint64_t>(files.size())) << (files.size() == 1 ? markup(" file.") : markup(" files."));
    // The page goes on after this notice, with whatever rows files holds.
    if (!area.readable) out << markup(" The list of this area's files could not be read.");
    out << markup("</p>\n");
    file_table_start(out, false);
    for (const web_file &f : files) file_table_row(out, site, f, nullptr);
    file_table_end(out);
    page_end(out, true);
}
