// The table of files an area page and new.html show, with what the script
// sorts by: the recorded size and the date as numbers on each row.
#pragma once

#include "app/web/html.h"
#include "app/web/site.h"

// Opens the table; with_area adds a column naming each file's area.
void file_table_start(html &out, bool with_area);
// One file's row; `area` is the area for the extra column (null: none).
void file_table_row(html &out, const web_site &site, const web_file &file, const web_area *area);
void file_table_end(html &out);
