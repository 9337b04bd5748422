/*
 * Turns a chart's items into an HTML figure with an inline SVG picture and a table of the same
 * numbers. Both chart functions take the largest value as the full length, open the figure, draw a
 * bar with its label and value for each item in the order given, and close the figure. The picture
 * may shorten values to byte units, while the table gives them in full.
 */
#include "app/web/charts.h"

#include <algorithm>

std::string grouped(std::uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three, except at the start:
        // 1234567 becomes 1,234,567 and 999 stays as it is.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string byte_text(std::uint64_t n) {
    if (n < 1024) return std::to_string(n) + " B";
    static constexpr const char *units[] = {"KB", "MB", "GB", "TB"};
    std::uint64_t scale = 1024;
    int unit = 0;
    while (unit < 3 && n >= scale * 1024) scale *= 1024, ++unit;
    // Whole tenths, cut off and not rounded: 1536 gives 15 and so 1.5 KB, and 1048575 gives 10239,
    // shown as 1023.9 KB.
    const std::uint64_t tenths = n * 10 / scale;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + units[unit];
}

namespace {

std::string value_text(const chart &c, std::uint64_t v) { return c.bytes ? byte_text(v) : grouped(v); }

std::uint64_t largest(const chart &c) {
    std::uint64_t m = 0;
    for (const chart_item &i : c.items) m = std::max(m, i.value);
    return m;
}

// The length of a bar for a value: proportional, at least 1 for any value
// above 0 (so a small one still shows).
long scaled(std::uint64_t value, std::uint64_t max, long full) {
    // A max of 0 means that every value is 0; leaving here also keeps the division below from
    // dividing by zero.
    if (value == 0 || max == 0) return 0;
    return std::max(1L, static_cast<long>(static_cast<long double>(value) * full / static_cast<long double>(max)));
}

// Leaves the svg element open for the shapes, so close_figure must follow. aria-labelledby points
// at the title through the chart's id plus -t, so ids have to differ between the charts of one
// page.
void open_figure(html &out, const chart &c, std::size_t width, std::size_t height) {
    out << markup("<figure class=\"chart\" id=\"") ;
    out.text(c.id) << markup("\"><figcaption>");
    out.text(c.title) << markup("</figcaption><svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" aria-labelledby=\"");
    out.text(c.id) << markup("-t\" viewBox=\"0 0 ");
    out.number(static_cast<std::uint64_t>(width)) << markup(" ");
    out.number(static_cast<std::uint64_t>(height)) << markup("\" width=\"");
    out.number(static_cast<std::uint64_t>(width)) << markup("\" height=\"");
    out.number(static_cast<std::uint64_t>(height)) << markup("\"><title id=\"");
    out.text(c.id) << markup("-t\">");
    out.text(c.title) << markup("</title>");
}

// The numbers beside the picture.
void close_figure(html &out, const chart &c) {
    out << markup("</svg><table class=\"data\"><thead><tr><th>");
    out.text(c.label_head) << markup("</th><th>");
    out.text(c.value_head) << markup("</th></tr></thead><tbody>");
    for (const chart_item &i : c.items) {
        out << markup("<tr><td>");
        out.bbs(i.label) << markup("</td><td class=\"r\">");
        out.text(grouped(i.value)) << markup("</td></tr>");
    }
    out << markup("</tbody></table></figure>\n");
}

}  // namespace

void bar_chart(html &out, const chart &c) {
    constexpr long row = 20, label_width = 260, bar_width = 440, value_width = 110;
    const std::uint64_t max = largest(c);
    // An empty chart still gets the height of one row. The 4 extra units are 2 above and 2 below,
    // so three items give 64.
    const std::size_t height = static_cast<std::size_t>(row) * std::max<std::size_t>(c.items.size(), 1) + 4;
    open_figure(out, c, label_width + bar_width + value_width, height);
    long y = 2;
    for (const chart_item &i : c.items) {
        const long w = scaled(i.value, max, bar_width);
        out << markup("<text class=\"lbl\" x=\"");
        out.number(label_width - 6) << markup("\" y=\"");
        out.number(y + 14) << markup("\" text-anchor=\"end\">");
        out.bbs(i.label) << markup("</text><rect class=\"bar\" x=\"");
        out.number(label_width) << markup("\" y=\"");
        out.number(y + 2) << markup("\" width=\"");
        out.number(w) << markup("\" height=\"");
        out.number(row - 4) << markup("\"/><text class=\"val\" x=\"");
        // The value stands just after its bar: the longest bar ends at 700, so its number starts
        // at 704 and has 106 units up to the right edge.
        out.number(label_width + w + 4) << markup("\" y=\"");
        out.number(y + 14) << markup("\">");
        out.text(value_text(c, i.value)) << markup("</text>\n");
        y += row;
    }
    close_figure(out, c);
}

void column_chart(html &out, const chart &c) {
    constexpr long column = 34, top = 20, plot = 200, label_room = 70;
    const std::uint64_t max = largest(c);
    const long width = column * static_cast<long>(std::max<std::size_t>(c.items.size(), 1)) + 60;  // room for the last label
    open_figure(out, c, static_cast<std::size_t>(width), static_cast<std::size_t>(top + plot + label_room));
    long x = 4;
    for (const chart_item &i : c.items) {
        const long h = scaled(i.value, max, plot);
        const long base = top + plot;
        out << markup("<rect class=\"bar\" x=\"");
        out.number(x + 3) << markup("\" y=\"");
        // SVG counts y downwards, so a column starts at base - h to stand on the base line: half
        // the largest value gives h = 100 and y = 120.
        out.number(base - h) << markup("\" width=\"");
        out.number(column - 6) << markup("\" height=\"");
        out.number(h) << markup("\"/><text class=\"val\" x=\"");
        out.number(x + column / 2) << markup("\" y=\"");
        out.number(base - h - 4) << markup("\" text-anchor=\"middle\">");
        out.text(value_text(c, i.value)) << markup("</text><text class=\"lbl\" transform=\"translate(");
        out.number(x + column / 2 + 4) << markup(",");
        out.number(base + 6) << markup(") rotate(60)\">");
        out.bbs(i.label) << markup("</text>\n");
        x += column;
    }
    close_figure(out, c);
}
