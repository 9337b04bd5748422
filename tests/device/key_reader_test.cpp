// The key reader over a byte source: how long it waits and what it gives.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "window/device/key_reader.h"
#include "window/device/key_words.h"

namespace {

// A scripted input: bytes, and pauses longer than any escape delay. Records
// the time limit of every wait.
struct script_source {
    static constexpr int pause = -100;
    std::deque<int> events;
    std::vector<int> waits;
    int operator()(int timeout_ms) {
        waits.push_back(timeout_ms);
        if (events.empty()) return key_reader::end_of_input;
        const int e = events.front();
        if (e == pause) {
            // A pause answers a limited wait with "no byte"; an unlimited
            // wait sleeps through it.
            events.pop_front();
            if (timeout_ms >= 0) return key_reader::no_byte;
            return (*this)(timeout_ms);
        }
        events.pop_front();
        return e;
    }
};

struct reader_fixture {
    script_source src;
    key_reader reader{[this](int t) { return src(t); }};
};

TEST(KeyReader, LoneEscWaitsAtMostTheEscapeDelay) {
    reader_fixture f;
    f.src.events = {0x1b, script_source::pause, 'a'};
    uint16_t k = 0;
    ASSERT_TRUE(f.reader.next(&k));
    EXPECT_EQ(k, key::esc);
    ASSERT_EQ(f.src.waits.size(), 2u);
    EXPECT_EQ(f.src.waits[0], -1);  // nothing held: wait for the operator
    EXPECT_GT(f.src.waits[1], 0);
    EXPECT_LE(f.src.waits[1], 50);
    ASSERT_TRUE(f.reader.next(&k));
    EXPECT_EQ(k, key::a);
}

TEST(KeyReader, SequenceArrivingWithinTheDelayIsOneKey) {
    reader_fixture f;
    f.src.events = {0x1b, '[', 'B', 0x1b, 'O', 'P'};
    uint16_t k = 0;
    ASSERT_TRUE(f.reader.next(&k));
    EXPECT_EQ(k, key::down);
    ASSERT_TRUE(f.reader.next(&k));
    EXPECT_EQ(k, key::f1);
}

TEST(KeyReader, ReadyDoesNotWaitForTheOperator) {
    reader_fixture f;
    f.src.events = {script_source::pause, 'x', script_source::pause};
    EXPECT_FALSE(f.reader.ready());
    EXPECT_EQ(f.src.waits.back(), 0);
    EXPECT_TRUE(f.reader.ready());
    EXPECT_TRUE(f.reader.ready());  // the key stays until read
    uint16_t k = 0;
    ASSERT_TRUE(f.reader.next(&k));
    EXPECT_EQ(k, key::x);
    EXPECT_FALSE(f.reader.ready());
}

TEST(KeyReader, ReadyWaitsOutAHeldEsc) {
    reader_fixture f;
    f.src.events = {0x1b, script_source::pause};
    EXPECT_TRUE(f.reader.ready());
    EXPECT_LE(f.src.waits.back(), 50);
    uint16_t k = 0;
    ASSERT_TRUE(f.reader.next(&k));
    EXPECT_EQ(k, key::esc);
}

TEST(KeyReader, EndOfInputSettlesHeldBytesThenEnds) {
    reader_fixture f;
    f.src.events = {'q', 0x1b};
    uint16_t k = 0;
    ASSERT_TRUE(f.reader.next(&k));
    EXPECT_EQ(k, key::q);
    ASSERT_TRUE(f.reader.next(&k));
    EXPECT_EQ(k, key::esc);
    EXPECT_FALSE(f.reader.next(&k));
    EXPECT_TRUE(f.reader.ended());
}

TEST(KeyReader, ClearDropsKeysAndHeldBytes) {
    reader_fixture f;
    f.src.events = {'a', 'b', 0x1b, '[', script_source::pause, 'c'};
    EXPECT_TRUE(f.reader.ready());
    f.reader.clear();
    uint16_t k = 0;
    ASSERT_TRUE(f.reader.next(&k));
    // 'b' was still in the source; the held 'a' is gone.
    EXPECT_EQ(k, key::b);
}

}  // namespace
