// The exported pages of a small BBS: their rows byte for byte, the escaping
// of hostile names and descriptions, the charts' numbers against the BBS,
// the content policy and the resources the pages load.
#include "app/web/charts.h"
#include "app/web/html.h"
#include "app/web/pages.h"
#include "web_fixture.h"

#include <gtest/gtest.h>
#include <cstring>
#include <regex>

namespace {

// SetUp writes a small BBS into a scratch directory, exports it and reads the result back as a map
// from file name to bytes, which the tests then search. Derived fixtures override adjust, which
// runs on the options just before the export. The rows, totals and charts all come from the same
// six records, so a change to the fixture's areas shifts expectations in several tests at once.
// The tests after the fixtures call the escaping, number and date helpers directly.
class exported : public ::testing::Test {
protected:
    void SetUp() override {
        write_web_fixture(dir.path(), web_fixture_areas());
        // load_bbs takes no path, so the change of directory has to come first. The object is
        // named so that it lives until SetUp ends; a temporary would be gone before the next line.
        in_directory here(dir.path());
        const loaded_bbs b = load_bbs();
        web_export_options o = all_areas_into(dir / "web", b);
        adjust(o);
        result = export_html(b.config, b.table, o);
        // A fatal failure in SetUp keeps googletest from running the test body, so no test
        // searches the pages of a failed export.
        ASSERT_TRUE(result.in_place);
        pages = export_files(dir / "web");
    }
    virtual void adjust(web_export_options &) {}
    scratch_dir dir;
    web_export_result result;
    std::map<std::string, std::string> pages;
};

TEST_F(exported, every_page_and_the_two_resources_are_written) {
    std::vector<std::string> names;
    // The map iterates in byte order of the names, which puts the marker with its leading dot
    // first and makes the list comparable as a whole.
    for (const auto &[name, bytes] : pages) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{".ambrel-export", "ambrel.css", "ambrel.js", "area-1.html", "area-2.html",
                                               "area-3.html", "index.html", "new.html", "stats.html"}));
    EXPECT_EQ(result.areas, 3u);
    EXPECT_EQ(result.files, 6u);
    EXPECT_TRUE(result.problems.empty());
}

TEST_F(exported, an_area_page_holds_each_record_in_the_order_of_its_dir) {
    const std::string &page = pages["area-1.html"];
    // data-s and data-d carry the exact size and the date as yyyymmdd beside the shown text. The
    // two may differ: TWO.ZIP shows N/A but still carries its 100 bytes, and 01/15/96 becomes
    // 19960115.
    const std::string one =
        "<tr data-s=\"2048\" data-d=\"19960115\"><td class=\"n\">ONE.ZIP</td><td class=\"r\">2K</td><td>01/15/96</td>"
        "<td class=\"r\">5</td><td class=\"d\"><span class=\"f14 b0\">Yellow desc</span></td></tr>\n";
    const std::string two =
        "<tr data-s=\"100\" data-d=\"19951220\"><td class=\"n\">TWO.ZIP</td><td class=\"r\">N/A</td><td>12/20/95</td>"
        "<td class=\"r\">9</td><td class=\"d\">&lt;script&gt;alert(1)&lt;/script&gt;<pre>\u2554\u2550\u2557 box "
        "\u2591\u2592\u2593 caf\u00e9\n&quot;&gt;&lt;img src=x onerror=alert(2)&gt;\n</pre></td></tr>\n";
    const std::string three =
        "<tr data-s=\"5000\" data-d=\"19940601\"><td class=\"n\">A&amp;B.ZIP</td><td class=\"r\">5K</td><td>06/01/94</td>"
        "<td class=\"r\">0</td><td class=\"d\">javascript:alert(3)</td></tr>\n";
    const std::size_t a = page.find(one), b = page.find(two), c = page.find(three);
    // npos is the largest size_t, so without these assertions a missing last row would pass as one
    // that comes after the others.
    ASSERT_NE(a, std::string::npos) << page;
    ASSERT_NE(b, std::string::npos) << page;
    ASSERT_NE(c, std::string::npos) << page;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_NE(page.find("<title>Nite &amp; &lt;Day&gt; BBS: Utilities &amp; Tools</title>"), std::string::npos);
    EXPECT_NE(page.find("<p>Area 1: 3 files.</p>"), std::string::npos);
    EXPECT_NE(page.find("<script src=\"ambrel.js\"></script>"), std::string::npos);
    // ANSI colours: bold red is bright red (12).
    EXPECT_NE(pages["area-3.html"].find("<span class=\"f12 b0\">Hell</span> on earth"), std::string::npos);
}

TEST_F(exported, the_index_lists_every_area_with_its_totals) {
    const std::string &page = pages["index.html"];
    // The three sizes 2048, 100 and 5000 add up to 7148 bytes, or 6.98 KB. The tenth is cut off
    // and not rounded, hence 6.9.
    EXPECT_NE(page.find("<tr><td class=\"r\">1</td><td><a href=\"area-1.html\">Utilities &amp; Tools</a></td>"
                        "<td class=\"r\">3</td><td class=\"r\">6.9 KB</td><td>1996-01-15</td></tr>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<tr><td class=\"r\">2</td><td><a href=\"area-2.html\">Sysop &lt;b&gt;only&lt;/b&gt;</a></td>"
                        "<td class=\"r\">1</td><td class=\"r\">10 B</td><td>1996-01-10</td></tr>"),
              std::string::npos);
    EXPECT_NE(page.find("<p>6 files in 3 areas, 2.8 MB."), std::string::npos);
    EXPECT_NE(page.find("<a href=\"new.html\">"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"stats.html\">"), std::string::npos);
}

// The names of the files new.html lists, in its order.
std::vector<std::string> listed_names(const std::string &page) {
    std::vector<std::string> names;
    // The optional link is a non-capturing group, so group 1 is the name with or without a link.
    // It is returned as it stands in the page, still escaped.
    const std::regex cell("<td class=\"n\">(?:<a [^>]*>)?([^<]*)");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), cell); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1].str());
    return names;
}

// The window ends at the newest upload and not at today's date, so the result doesn't change with
// the day the test runs. TWO.ZIP of 1995-12-20 is 26 days older than ONE.ZIP and gets in; the
// uploads of earlier years don't.
TEST_F(exported, new_files_are_those_of_the_30_days_up_to_the_newest_upload_newest_first) {
    const std::string &page = pages["new.html"];
    EXPECT_EQ(listed_names(page), (std::vector<std::string>{"ONE.ZIP", "KEY.TXT", "DOOM.ZIP", "TWO.ZIP"}));
    EXPECT_NE(page.find("<p>4 files uploaded in the 30 days up to 1996-01-15"), std::string::npos);
    EXPECT_NE(page.find("<td><a href=\"area-3.html\">Games</a></td><td class=\"n\">DOOM.ZIP"), std::string::npos);
}

// The rows of a chart's table: label and number.
std::vector<std::pair<std::string, std::string>> chart_table(const std::string &page, const std::string &id) {
    std::vector<std::pair<std::string, std::string>> rows;
    const std::size_t at = page.find("<figure class=\"chart\" id=\"" + id + "\">");
    // An absent chart gives no rows, so the comparison in the caller fails.
    if (at == std::string::npos) return rows;
    // The charts share one row format, so the search is confined to this figure; otherwise the
    // rows of later charts would be counted too.
    const std::size_t end = page.find("</figure>", at);
    const std::string figure = page.substr(at, end - at);
    const std::regex row("<tr><td>([^<]*)</td><td class=\"r\">([^<]*)</td></tr>");
    for (auto it = std::sregex_iterator(figure.begin(), figure.end(), row); it != std::sregex_iterator(); ++it)
        rows.emplace_back((*it)[1].str(), (*it)[2].str());
    return rows;
}

using table_rows = std::vector<std::pair<std::string, std::string>>;

TEST_F(exported, the_charts_numbers_are_the_bbss) {
    const std::string &page = pages["stats.html"];
    EXPECT_EQ(chart_table(page, "files-per-area"),
              (table_rows{{"1 Utilities &amp; Tools", "3"}, {"2 Sysop &lt;b&gt;only&lt;/b&gt;", "1"}, {"3 Games", "2"}}));
    EXPECT_EQ(chart_table(page, "bytes-per-area"),
              (table_rows{{"1 Utilities &amp; Tools", "7,148"}, {"2 Sysop &lt;b&gt;only&lt;/b&gt;", "10"}, {"3 Games", "3,000,001"}}));
    // A&B.ZIP has no downloads and is left out, which is why six files give five rows.
    EXPECT_EQ(chart_table(page, "most-downloaded"),
              (table_rows{{"DOOM.ZIP (area 3)", "40"}, {"TWO.ZIP (area 1)", "9"}, {"ONE.ZIP (area 1)", "5"},
                          {"OLD.ZIP (area 3)", "2"}, {"KEY.TXT (area 2)", "1"}}));
    const table_rows months = chart_table(page, "uploads-per-month");
    // The 24 months end with that of the newest upload, so they start at 1994-02, and index 4 is
    // 1994-06. The counts add up to five: OLD.ZIP lies before the first month.
    ASSERT_EQ(months.size(), 24u);
    EXPECT_EQ(months.front(), (std::pair<std::string, std::string>{"1994-02", "0"}));
    EXPECT_EQ(months[4], (std::pair<std::string, std::string>{"1994-06", "1"}));  // A&B.ZIP
    EXPECT_EQ(months[22], (std::pair<std::string, std::string>{"1995-12", "1"}));  // TWO.ZIP
    EXPECT_EQ(months.back(), (std::pair<std::string, std::string>{"1996-01", "3"}));
    // Ages too are not measured from today: TWO.ZIP is under a month old and A&B.ZIP between one
    // and two years. Here all six files are counted, OLD.ZIP in the last dated group.
    EXPECT_EQ(chart_table(page, "file-ages"),
              (table_rows{{"under 1 month", "4"}, {"1-6 months", "0"}, {"6-12 months", "0"}, {"1-2 years", "1"},
                          {"2-5 years", "0"}, {"5-10 years", "0"}, {"10 years +", "1"}, {"no date", "0"}}));
    // The bars: the largest value gets the whole length, each a rectangle.
    EXPECT_NE(page.find("<rect class=\"bar\" x=\"260\" y=\"44\" width=\"440\" height=\"16\"/>"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);  // no script needed to see them
}

TEST_F(exported, every_page_allows_only_its_own_stylesheet_and_script) {
    const std::regex resource("(src|href)=\"([^\"]*)\"");
    for (const auto &[name, bytes] : pages) {
        // The length is tested first because size() - 5 would wrap around for a shorter name and
        // substr would throw.
        if (name.size() < 5 || name.substr(name.size() - 5) != ".html") continue;
        SCOPED_TRACE(name);
        EXPECT_NE(bytes.find("<meta charset=\"utf-8\">"), std::string::npos);
        EXPECT_NE(bytes.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src "
                             "'self'; style-src 'self'; img-src 'self'; base-uri 'none'; form-action 'none'\">"),
                  std::string::npos);
        // The policy's style-src 'self' makes a browser ignore inline styles, so colours have to
        // be classes such as f14 and b0.
        EXPECT_EQ(bytes.find(" style="), std::string::npos);
        EXPECT_EQ(bytes.find("<style"), std::string::npos);
        for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), resource); it != std::sregex_iterator(); ++it) {
            const std::string url = (*it)[2].str();
            if (url == "http://www.w3.org/2000/svg") continue;  // the SVG namespace, never loaded
            // The pattern has no slash or colon, so a match can name neither another directory nor
            // another host. It holds here because this fixture sets no links to the files
            // themselves.
            EXPECT_TRUE(std::regex_match(url, std::regex("[a-z0-9-]+\\.(html|css|js)"))) << url;
        }
    }
}

class exported_with_links : public exported {
    void adjust(web_export_options &o) override {
        o.links = web_links::base;
        o.link_base = "https://files.example/dl/";
        // This level shuts out area 2 and keeps areas 1 and 3.
        o.level = 100;
        o.site.title = "Ünder \"quotes\"";
    }
};

TEST_F(exported_with_links, links_take_the_base_and_an_encoded_name_and_the_level_leaves_areas_out) {
    const std::string &page = pages["area-1.html"];
    // The same name is escaped in two ways: & becomes %26 in the address and &amp; in the visible
    // text.
    EXPECT_NE(page.find("<td class=\"n\"><a href=\"https://files.example/dl/A%26B.ZIP\">A&amp;B.ZIP</a></td>"),
              std::string::npos);
    EXPECT_NE(page.find("<td class=\"n\"><a href=\"https://files.example/dl/ONE.ZIP\">ONE.ZIP</a>"), std::string::npos);
    // count is used because pages[...] would insert an empty page for the name.
    EXPECT_EQ(pages.count("area-2.html"), 0u);
    EXPECT_EQ(result.areas, 2u);
    EXPECT_EQ(pages["index.html"].find("Sysop"), std::string::npos);
    // KEY.TXT belongs to area 2, so it must vanish from this list as well.
    EXPECT_EQ(listed_names(pages["new.html"]), (std::vector<std::string>{"ONE.ZIP", "DOOM.ZIP", "TWO.ZIP"}));
    EXPECT_NE(page.find("<h1>Ünder &quot;quotes&quot;</h1>"), std::string::npos);
}

class exported_relative_and_stripped : public exported {
    void adjust(web_export_options &o) override {
        o.links = web_links::relative;
        o.site.codes = colour_codes_shown::strip;
        o.site.new_days = 10;
    }
};

TEST_F(exported_relative_and_stripped, links_lead_from_the_export_to_the_area_and_codes_are_gone) {
    const std::string &page = pages["area-1.html"];
    // The export lies in web below the BBS directory, so one step up reaches FILES.
    EXPECT_NE(page.find("<a href=\"../FILES/UTILS/ONE.ZIP\">ONE.ZIP</a></td><td class=\"r\">2K</td><td>01/15/96</td>"
                        "<td class=\"r\">5</td><td class=\"d\">Yellow desc</td>"),
              std::string::npos)
        << page;
    EXPECT_EQ(pages["area-3.html"].find("<span"), std::string::npos);
    EXPECT_NE(pages["area-3.html"].find("<td class=\"d\">Hell on earth</td>"), std::string::npos);
    EXPECT_EQ(listed_names(pages["new.html"]), (std::vector<std::string>{"ONE.ZIP", "KEY.TXT"}));
}

// Hostile text from the BBS, wherever it goes, is text.
TEST(html_escaping, hostile_texts_never_become_markup) {
    struct row {
        const char *bbs, *escaped;
    };
    // Text that already looks escaped is escaped again, so &amp; appears to the reader as it was
    // written. ANSI red, 31, becomes colour 4 like |04, and |07 returns to the default and closes
    // the span. A span still open at the end of the text is closed there.
    const row rows[] = {
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"\"><img onerror=alert(1) src=x>", "&quot;&gt;&lt;img onerror=alert(1) src=x&gt;"},
        {"' onmouseover='x", "&#39; onmouseover=&#39;x"},
        {"A&B &amp;", "A&amp;B &amp;amp;"},
        {"javascript:alert(1)", "javascript:alert(1)"},
        {"|04<b>|07", "<span class=\"f4 b0\">&lt;b&gt;</span>"},
        {"\x1b[31m</span><script>", "<span class=\"f4 b0\">&lt;/span&gt;&lt;script&gt;</span>"},
        {"\x01\x1b\x7f\x00", "\u263a\u2190\u2302 "},
    };
    for (const row &r : rows) {
        html h;
        // strlen stops at the NUL in the last row, so that row, known by its leading \x01, gets
        // one byte more. The NUL comes out as a blank, and an ESC that starts no sequence as an
        // arrow.
        h.bbs_coloured(std::string_view(r.bbs, std::strlen(r.bbs) + (r.bbs[0] == '\x01' ? 1 : 0)), colour_codes_shown::render);
        EXPECT_EQ(h.bytes(), r.escaped) << r.bbs;
    }
    html h;
    h.text("<a href=\"x\">&'");
    EXPECT_EQ(h.bytes(), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;");
}

// An encoded colon can't end a scheme, and encoded slashes and backslashes keep the name a single
// path segment. Bytes are encoded as they are: \x82 gives %82, not the UTF-8 form of the letter.
TEST(html_escaping, a_file_name_in_a_link_is_never_a_scheme_or_a_path) {
    EXPECT_EQ(url_path_part("A&B.ZIP"), "A%26B.ZIP");
    EXPECT_EQ(url_path_part("javascript:x"), "javascript%3Ax");
    EXPECT_EQ(url_path_part("a/b\\c\"d e"), "a%2Fb%5Cc%22d%20e");
    EXPECT_EQ(url_path_part("caf\x82"), "caf%82");
    struct row {
        const char *base;
        bool allowed;
    };
    // A colon makes a scheme only before the first slash, so a/b:c/ is a relative path. Of the
    // real schemes here http and https pass in either case, and a closing slash doesn't rescue the
    // javascript one.
    const row rows[] = {{"https://x/y/", true}, {"HTTP://x/", true},     {"/files/", true},
                        {"../dl/", true},       {"a/b:c/", true},        {"javascript:alert(1)//", false},
                        {"data:text/html,", false}, {"JavaScript:x", false}, {"vbscript:x", false}};
    for (const row &r : rows) EXPECT_EQ(link_base_allowed(r.base), r.allowed) << r.base;
}

TEST(charts, numbers_as_text) {
    EXPECT_EQ(grouped(0), "0");
    EXPECT_EQ(grouped(999), "999");
    EXPECT_EQ(grouped(1000), "1,000");
    EXPECT_EQ(grouped(1234567), "1,234,567");
    EXPECT_EQ(byte_text(1023), "1023 B");
    EXPECT_EQ(byte_text(1536), "1.5 KB");
    EXPECT_EQ(byte_text(3000001), "2.8 MB");
    // The ull matters: 5 << 30 doesn't fit a 32-bit int.
    EXPECT_EQ(byte_text(5ull << 30), "5.0 GB");
}

TEST(record_days, date_text_first_then_the_upload_time) {
    file_record r = make_file_record("A.ZIP", "", "", 1, clock_of(2003, 2, 28));
    EXPECT_EQ(date_key(record_day(r)), 20030228);
    // The two-digit year 80 is read as 1980, and a valid date text goes before the upload time.
    r.set_date("12/31/80");
    EXPECT_EQ(date_key(record_day(r)), 19801231);
    r.set_date("02/30/96");  // no such day: the upload time
    EXPECT_EQ(date_key(record_day(r)), 20030228);
    r.set_upload_time(0);
    // The date text is still the impossible 02/30/96, so with the upload time at 0 no day is left
    // to fall back on.
    EXPECT_FALSE(record_day(r));
    // Counted from 1970-01-01, these include the day before the start, 1 March 1970, and
    // 1999-12-31 and 2000-02-29, where a wrong leap rule would show.
    for (int day : {-1, 0, 59, 10956, 11016, 20000}) EXPECT_EQ(day_of_civil(civil_of_day(day)), day);
    EXPECT_EQ(iso_date(day_of_civil({2000, 2, 29})), "2000-02-29");
}

}  // namespace
