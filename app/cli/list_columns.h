// The columns real description lists put between a file's name and its
// description: a size ("315899", "11258 Bytes", "340K"), a date
// ("12/15/2010 06:34 PM", "11-22-91", "1991-11-22") and a download count in
// brackets ("[ 0]"). A kind of column counts as the list's when more than
// half of the entries with a description start with it, so a lone
// description that happens to start with a number keeps it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct list_date {
    int year = 0, month = 0, day = 0;  // four-digit year
    bool operator==(const list_date &) const = default;
};

enum class list_column { size, date, count };

struct column_match {
    list_column kind;
    std::size_t length = 0;          // bytes of the column at the start of the text
    std::optional<list_date> date;   // kind date
};

// The column at the very start of `text`, ended by a blank or the end of
// the text; nothing when the text starts with none.
std::optional<column_match> column_at(std::string_view text);

// The date as a file record holds it: "MM/DD/YY".
std::string record_date_text(const list_date &d);
