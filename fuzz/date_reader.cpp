// Typed dates of any bytes: a date is read only from 8 characters and is
// then a real month, day and year of 1980-2079; its text reads back as the
// same date; the start of a real day is on that day. The prompts that take
// a date, a level and a path, fed any keys, leave no window behind.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/screen.h"

#include "app/fileops/new_files.h"
#include "app/menu_reports/report_prompts.h"
#include "window/device/headless.h"

namespace {

bool same_date(const pf_date &a, const pf_date &b) { return a.year == b.year && a.month == b.month && a.day == b.day; }

int days_in_month(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

AMBREL_FUZZ_TARGET(date_reader) {
    fuzz_input in(data, size);
    const std::uint8_t which = in.u8();
    const std::string text = in.until(0);

    const std::optional<pf_date> date = read_limiting_date(text);
    if (text.size() != 8) FUZZ_CHECK(!date);
    if (date) {
        FUZZ_CHECK(date->month >= 1 && date->month <= 12);
        FUZZ_CHECK(date->day >= 1 && date->day <= 31);
        FUZZ_CHECK(date->year >= 1980 && date->year <= 2079);
        const std::string again = date_text(*date);
        FUZZ_CHECK(again.size() == 8);
        const std::optional<pf_date> back = read_limiting_date(again);
        FUZZ_CHECK(back && same_date(*back, *date));
        if (date->day <= days_in_month(date->year, date->month))
            FUZZ_CHECK(same_date(pf_local_date_of(start_of_day(*date)), *date));
    }

    // The prompts, fed the rest as keys.
    fuzz_open_screen();
    headless_push_keys(fuzz_keys(in));
    if (which & 1) {
        std::uint32_t limit = 0x5A5A5A5A;
        const int16_t got = enter_limiting_date(&limit);
        FUZZ_CHECK(got == -1 || got == -2);
        if (got == -1) FUZZ_CHECK(limit == 0x5A5A5A5A);
    } else {
        int level = -12345;
        std::string path = "unchanged";
        if (ask_level_and_path(level, path)) {
            FUZZ_CHECK(level >= -99 && level <= 999);
            FUZZ_CHECK(!path.empty() && path.size() <= 60);
        } else {
            FUZZ_CHECK(path == "unchanged");
        }
    }
    FUZZ_CHECK(fuzz_windows_in_table() == 0);
}
