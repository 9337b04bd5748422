// The match rules of the description search and the file find.
#include <gtest/gtest.h>

#include "app/bbsdata/names.h"
#include "app/fileops/search.h"
#include "tests/support/case_name.h"

namespace {

// Checks two kinds of matching from tables of cases: a search text inside a description, and a
// typed mask against a stored file name. Each row holds the two inputs and the expected answer, a
// parameterised test runs once per row, and a lambda beside the table builds the test's name from
// the same row. The typed mask goes through padded_form before it is compared, while the stored
// name is passed on as it stands.
struct text_case {
    const char *description;
    const char *text;
    bool matches;
};

class DescriptionMatch : public ::testing::TestWithParam<text_case> {};

TEST_P(DescriptionMatch, ContiguousPartWithoutRegardToCase) {
    EXPECT_EQ(description_matches(GetParam().description, GetParam().text), GetParam().matches);
}

// The text has to appear in one piece: "l pro" is found in "Terminal program" because the blank
// counts as a character, but "term prog" is not, since "inal" lies between its two parts.
INSTANTIATE_TEST_SUITE_P(Cases, DescriptionMatch,
                         ::testing::Values(text_case{"Packed with ZIP", "zip", true},
                                           text_case{"a Zip archive", "zip", true},
                                           text_case{"unzip it", "ZIP", true},
                                           text_case{"Z I P", "zip", false},
                                           text_case{"zi", "zip", false},
                                           text_case{"Terminal program", "term prog", false},
                                           text_case{"Terminal program", "l pro", true},
                                           text_case{"", "a", false},
                                           text_case{"100% sure", "0% S", true}),
                         [](const auto &info) {
                             const text_case &c = info.param;
                             // An empty description would leave the name ending in "not in", so
                             // the word "empty" stands in for it.
                             return case_name(std::string(c.text) + (c.matches ? " in " : " not in ") + (*c.description ? c.description : "empty"));
                         });

struct mask_case {
    const char *stored;
    const char *typed_mask;
    bool matches;
};

class MaskMatch : public ::testing::TestWithParam<mask_case> {};

TEST_P(MaskMatch, EachPlaceEqualOrAQuestionMark) {
    // Padding gives the mask the places of a stored name: eight, a dot and three. So "ABC" gets a
    // blank extension and meets "ABC     .   " but not "ABC     .DOC", and "A?C.*" misses "ABCD
    // .DOC" because the fourth place sets a D against a blank.
    EXPECT_EQ(name_matches_mask(GetParam().stored, padded_form(GetParam().typed_mask)), GetParam().matches)
        << GetParam().stored << " ~ " << GetParam().typed_mask;
}

INSTANTIATE_TEST_SUITE_P(Cases, MaskMatch,
                         ::testing::Values(mask_case{"ANYTHING.TXT", "*.*", true},
                                           mask_case{"A       .   ", "*.*", true},
                                           mask_case{"ARC     .ZIP", "a*.zip", true},
                                           mask_case{"ALPHA   .ZIP", "A*.ZIP", true},
                                           mask_case{"ALPHA   .ARJ", "A*.ZIP", false},
                                           mask_case{"BETA    .ZIP", "A*.ZIP", false},
                                           mask_case{"ABC     .DOC", "A?C.*", true},
                                           mask_case{"AXC     .EXE", "A?C.*", true},
                                           mask_case{"ABCD    .DOC", "A?C.*", false},
                                           mask_case{"ABC     .DOC", "ABC", false},
                                           mask_case{"ABC     .   ", "ABC", true},
                                           mask_case{"FILE0001.ZIP", "FILE????.ZIP", true},
                                           mask_case{"FILE01  .ZIP", "FILE????.ZIP", true},
                                           // A "?" in the stored name matches too.
                                           mask_case{"FILE?   .ZIP", "FILEX.ZIP", true},
                                           // Names not in padded form are compared as they are.
                                           mask_case{"ABC.DOC", "ABC.DOC", false}),
                         [](const auto &info) {
                             const mask_case &c = info.param;
                             std::string mask;
                             // The wildcards are spelled out because gtest takes only letters,
                             // digits and underscores in a test name, and a dropped wildcard could
                             // make two names alike. "A?C.*" turns into "A qmark C. star " before
                             // case_name gets it.
                             for (const char *m = c.typed_mask; *m; ++m)
                                 mask += *m == '*' ? std::string(" star ") : *m == '?' ? std::string(" qmark ") : std::string(1, *m);
                             return case_name(std::string(c.stored) + (c.matches ? " in " : " not in ") + mask);
                         });

}  // namespace
