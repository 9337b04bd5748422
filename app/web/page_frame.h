// What every page has around its content: the head with the character set,
// the content policy that allows only the stylesheet and the script beside
// the pages, the title, and the links between the pages.
#pragma once

#include "app/web/html.h"
#include "app/web/site.h"

#include <string_view>

// Opens the page; `heading` (CP437) names it after the site's title.
void page_start(html &out, const web_site &site, std::string_view heading);
// Closes it; with_script adds the search and sort script.
void page_end(html &out, bool with_script);
