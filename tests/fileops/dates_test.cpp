// Reading the limiting date: the checks, two-digit years, the start of the
// day in local time.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>

#include "app/fileops/new_files.h"
#include "tests/support/case_name.h"

namespace {

// Checks read_limiting_date on typed texts, date_text as its reverse, and start_of_day against
// pf_local_date_of. The text is month, day and two-digit year, where 80 and 99 read as 1980 and
// 1999 but 00 and 79 as 2000 and 2079. Conversions are checked by going there and back, so no
// fixed count of seconds ties the tests to one time zone.
struct date_case {
    const char *text;
    std::optional<pf_date> expected;
};

pf_date ymd(int y, int m, int d) { return pf_date{y, m, d}; }

class ReadLimitingDate : public ::testing::TestWithParam<date_case> {};

TEST_P(ReadLimitingDate, ChecksAndReadsTheYear) {
    const auto got = read_limiting_date(GetParam().text);
    ASSERT_EQ(got.has_value(), GetParam().expected.has_value()) << GetParam().text;
    if (!got) return;
    EXPECT_EQ(got->year, GetParam().expected->year);
    EXPECT_EQ(got->month, GetParam().expected->month);
    EXPECT_EQ(got->day, GetParam().expected->day);
}

// The accepted texts are all eight characters long: "3/ 4/ 96" passes because blanks fill it up,
// while "1/1/90" with six and "01/01/1990" with ten are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLimitingDate,
    ::testing::Values(date_case{"01/15/95", ymd(1995, 1, 15)}, date_case{"12/31/99", ymd(1999, 12, 31)},
                      date_case{"01/01/80", ymd(1980, 1, 1)}, date_case{"01/01/00", ymd(2000, 1, 1)},
                      date_case{"06/30/24", ymd(2024, 6, 30)}, date_case{"01/01/79", ymd(2079, 1, 1)},
                      // The day is not compared with the month's length.
                      date_case{"02/30/90", ymd(1990, 2, 30)},
                      // Any separators do: each number ends at a non-digit.
                      date_case{"03-04-96", ymd(1996, 3, 4)}, date_case{"3/ 4/ 96", ymd(1996, 3, 4)},
                      date_case{"13/01/90", std::nullopt}, date_case{"00/10/90", std::nullopt},
                      date_case{"01/00/90", std::nullopt}, date_case{"01/32/90", std::nullopt},
                      date_case{"1/1/90", std::nullopt}, date_case{"01/01/1990", std::nullopt},
                      date_case{"", std::nullopt}, date_case{"ab/cd/ef", std::nullopt}),
    [](const auto &info) { return "typed_" + case_name(info.param.text); });

TEST(DateText, TwoDigitsEachWithLeadingZeros) {
    EXPECT_EQ(date_text(ymd(2024, 3, 5)), "03/05/24");
    EXPECT_EQ(date_text(ymd(1999, 12, 31)), "12/31/99");
    EXPECT_EQ(date_text(ymd(2000, 1, 1)), "01/01/00");
    // Today's text always reads back as today.
    const pf_date today = pf_local_date();
    const auto again = read_limiting_date(date_text(today));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->year, today.year);
    EXPECT_EQ(again->month, today.month);
    EXPECT_EQ(again->day, today.day);
}

// February 1990 has 28 days, so its day 30 is two days further on, March 2.
TEST(StartOfDay, MidnightOfThatDayInLocalTime) {
    for (const pf_date d : {ymd(1990, 3, 2), ymd(1996, 1, 1), ymd(2024, 2, 29), ymd(2030, 7, 15)}) {
        const std::uint32_t t = start_of_day(d);
        const pf_date same = pf_local_date_of(t);
        // One second earlier must fall on another day, which shows that t is the first second of
        // its day and not just some time within it.
        const pf_date before = pf_local_date_of(t - 1);
        // Packs the date into one number, 1990-03-02 into 19900302, so one comparison covers all
        // three parts.
        EXPECT_EQ(same.year * 10000 + same.month * 100 + same.day, d.year * 10000 + d.month * 100 + d.day);
        EXPECT_NE(before.day, d.day);
    }
    // A day beyond the month's end runs on into the next month.
    EXPECT_EQ(start_of_day(ymd(1990, 2, 30)), start_of_day(ymd(1990, 3, 2)));
}

}  // namespace
