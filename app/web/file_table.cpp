/*
 * Writes the table of files in three calls on the same page, in this order: the start, one row per
 * file, the end. The area column is chosen separately in the head and in each row, so with_area
 * there and a non-null area here must agree, or the cells stand under the wrong headings.
 */
#include "app/web/file_table.h"

#include "app/bbsdata/bbs_files.h"
#include "app/web/record_day.h"
#include "platform/path.h"

void file_table_start(html &out, bool with_area) {
    out << markup("<table class=\"files\">\n<thead><tr>");
    if (with_area) out << markup("<th>Area</th>");
    out << markup("<th data-sort=\"name\">Name</th><th class=\"r\" data-sort=\"size\">Size</th>"
                  "<th data-sort=\"date\">Date</th><th class=\"r\" data-sort=\"downloads\">Downloads</th>"
                  "<th>Description</th></tr></thead>\n<tbody>\n");
}

void file_table_row(html &out, const web_site &site, const web_file &file, const web_area *area) {
    const file_record &r = file.record;
    // The row carries the size and the date as plain numbers beside the readable cells. A file of
    // 5 March 1994 gets 19940305, and one without a date gets 0.
    out << markup("<tr data-s=\"");
    out.number(r.size()) << markup("\" data-d=\"");
    out.number(date_key(record_day(r))) << markup("\">");
    if (area) {
        out << markup("<td><a href=\"");
        out.text(area_page_name(area->number)) << markup("\">");
        out.bbs(area->name) << markup("</a></td>");
    }
    out << markup("<td class=\"n\">");
    // An empty link leaves the bare name; the same test below decides whether the anchor is
    // closed.
    if (!file.link.empty()) {
        out << markup("<a href=\"");
        out.text(file.link) << markup("\">");
    }
    out.bbs(pf_plain_name(r.filename()));
    if (!file.link.empty()) out << markup("</a>");
    out << markup("</td><td class=\"r\">");
    out.text(size_text_of(r.size(), file.present)) << markup("</td><td>");
    out.bbs(r.date()) << markup("</td><td class=\"r\">");
    out.number(r.times_downloaded()) << markup("</td><td class=\"d\">");
    out.bbs_coloured(r.description(), site.codes);
    if (!file.extended.empty()) {
        out << markup("<pre>");
        out.bbs_coloured(file.extended, site.codes);
        out << markup("</pre>");
    }
    out << markup("</td></tr>\n");
}

void file_table_end(html &out) { out << markup("</tbody>\n</table>\n"); }
