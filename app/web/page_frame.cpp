/*
 * Writes what surrounds each page's content. page_start() leaves the main element open, the caller
 * appends its content, and page_end() closes it, so both must be called on the same page in that
 * order.
 */
#include "app/web/page_frame.h"

namespace {

// The two names differ in encoding: the site's own title is appended as UTF-8, the BBS's name as
// CP437.
void site_title(html &out, const web_site &site) {
    if (site.title.empty()) out.bbs(site.bbs_name);
    else out.text(site.title);
}

}  // namespace

void page_start(html &out, const web_site &site, std::string_view heading) {
    // The policy refuses whatever it does not list, so inline scripts, inline styles and files
    // from other hosts do not load. A page that needs more must change it here.
    out << markup("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                  "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'self'; "
                  "style-src 'self'; img-src 'self'; base-uri 'none'; form-action 'none'\">\n"
                  "<meta name=\"referrer\" content=\"no-referrer\">\n"
                  "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>");
    site_title(out, site);
    if (!heading.empty()) {
        out << markup(": ");
        out.bbs(heading);
    }
    out << markup("</title>\n<link rel=\"stylesheet\" href=\"ambrel.css\">\n</head>\n<body>\n<header>\n<h1>");
    site_title(out, site);
    out << markup("</h1>\n<nav><a href=\"index.html\">File areas</a> <a href=\"new.html\">New files</a> "
                  "<a href=\"stats.html\">Statistics</a></nav>\n</header>\n<main>\n");
    if (!heading.empty()) {
        out << markup("<h2>");
        out.bbs(heading);
        out << markup("</h2>\n");
    }
}

void page_end(html &out, bool with_script) {
    out << markup("</main>\n");
    // The script comes after the content, so the tables are already parsed when it runs.
    if (with_script) out << markup("<script src=\"ambrel.js\"></script>\n");
    out << markup("</body>\n</html>\n");
}
