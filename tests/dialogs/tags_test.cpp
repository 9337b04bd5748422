// The tags: any number of items in tagging order, each at most once; untagging
// keeps the order of the rest, however many are untagged and tagged again.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "app/dialogs/tags.h"

namespace {

std::vector<int16_t> walk() { return {tagged_items().begin(), tagged_items().end()}; }

TEST(Tags, AppendUntagAndClearKeepTheOrder) {
    clear_tags();
    EXPECT_EQ(append_tag(3), 1);
    EXPECT_EQ(append_tag(1), 1);
    EXPECT_EQ(append_tag(2), 1);
    EXPECT_EQ(append_tag(1), 0) << "an item is tagged once";
    EXPECT_EQ(append_tag(0), 0);
    EXPECT_EQ(append_tag(-1), 0);
    EXPECT_EQ(walk(), (std::vector<int16_t>{3, 1, 2}));
    untag(1);
    untag(7);  // not tagged: nothing changes
    EXPECT_EQ(walk(), (std::vector<int16_t>{3, 2}));
    EXPECT_EQ(is_tagged(1), 0);
    EXPECT_EQ(is_tagged(3), 1);
    EXPECT_EQ(append_tag(1), 1);
    EXPECT_EQ(walk(), (std::vector<int16_t>{3, 2, 1}));
    EXPECT_EQ(append_tag(tag_max), 1);
    EXPECT_EQ(tag_count(), 4);
    tagged_names = {"A", "B"};
    clear_tags();
    EXPECT_EQ(tag_count(), 0);
    EXPECT_TRUE(walk().empty());
    EXPECT_TRUE(tagged_names.empty());
    for (int16_t item : {int16_t(1), int16_t(2), int16_t(3), tag_max}) EXPECT_EQ(is_tagged(item), 0) << item;
}

// Against a plain list of the items in tagging order, over long runs of
// random appends, untags, walks and clears.
TEST(Tags, AnyRunOfChangesMatchesAPlainList) {
    std::mt19937 rng(2024);
    for (int round = 0; round < 20; ++round) {
        clear_tags();
        std::vector<int16_t> model;
        const int range = round % 2 ? 300 : tag_max;
        for (int step = 0; step < 20000; ++step) {
            const int16_t item = int16_t(1 + rng() % range);
            const unsigned what = rng() % 10;
            if (what < 5) {
                const bool fresh = std::find(model.begin(), model.end(), item) == model.end();
                ASSERT_EQ(append_tag(item), fresh ? 1 : 0);
                if (fresh) model.push_back(item);
            } else if (what < 9) {
                untag(item);
                model.erase(std::remove(model.begin(), model.end(), item), model.end());
            } else if (rng() % 200 == 0) {
                clear_tags();
                model.clear();
            } else {
                ASSERT_EQ(walk(), model) << "round " << round << ", step " << step;
            }
            ASSERT_EQ(tag_count(), int16_t(model.size()));
            ASSERT_EQ(is_tagged(item), std::find(model.begin(), model.end(), item) != model.end() ? 1 : 0);
        }
        ASSERT_EQ(walk(), model);
    }
}

// Every item of the largest list tagged, then untagged one by one as U does,
// every other one first: the rest keep their order throughout.
TEST(Tags, EveryItemTaggedAndUntaggedInTurn) {
    clear_tags();
    for (int i = 1; i <= tag_max; ++i) ASSERT_EQ(append_tag(int16_t(i)), 1);
    EXPECT_EQ(tag_count(), tag_max);
    EXPECT_EQ(walk().front(), 1);
    EXPECT_EQ(walk().back(), tag_max);
    for (int i = 1; i <= tag_max; i += 2) untag(int16_t(i));
    const std::vector<int16_t> left = walk();
    ASSERT_EQ(left.size(), size_t(tag_max / 2));
    for (size_t k = 0; k < left.size(); ++k) ASSERT_EQ(left[k], int16_t(2 * (k + 1))) << k;
    for (int i = 2; i <= tag_max; i += 2) untag(int16_t(i));
    EXPECT_EQ(tag_count(), 0);
    EXPECT_TRUE(walk().empty());
}

}  // namespace
