// The statistics' pictures as SVG written into the page (no script draws
// them), each with its numbers in a table beside it for screen readers.
// Colours come from the stylesheet's classes, sizes from attributes, so the
// page's content policy needs no inline style.
#pragma once

#include "app/web/html.h"

#include <cstdint>
#include <string>
#include <vector>

struct chart_item {
    std::string label;  // CP437 (ASCII is the same)
    std::uint64_t value = 0;
};

struct chart {
    std::string id;           // ASCII, unique in the page
    std::string title;        // ASCII
    std::string label_head;   // the table's first column
    std::string value_head;   // the table's second column
    bool bytes = false;       // values are byte counts: shown as KB, MB, GB beside the bars
    std::vector<chart_item> items;
};

// Horizontal bars, one row per item, longest for the largest value.
void bar_chart(html &out, const chart &c);
// Vertical columns side by side, in the order given.
void column_chart(html &out, const chart &c);

// 1234567 as "1,234,567".
std::string grouped(std::uint64_t n);
// A byte count as "512 B", "1.5 KB", "12.0 MB", "3.2 GB" (1024-based, one
// decimal, rounded down).
std::string byte_text(std::uint64_t n);
