// Lines echoed into a progress window at a bounded rate. The lines are
// gathered and written a few times a second (and when the caller asks, as
// before it deletes the window), so that a long report spends its time on
// the report, not on scrolling a window faster than anyone can read it.
// Whenever it is written, the window shows what printing every line in turn
// would have left there.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "window/text_tail.h"

class progress_echo {
public:
    // Echoes into tile 0 of the window, in foreground 15 on background 0.
    explicit progress_echo(int16_t window);

    // As vs_printstr(window, 0, 15, 0, text).
    void operator()(std::string_view text);
    // Writes what is gathered.
    void flush();

    // How long gathered lines may wait.
    static constexpr std::chrono::milliseconds interval{50};

private:
    vs_text_tail tail_;
    std::chrono::steady_clock::time_point last_{};  // the last writing
    unsigned since_clock_ = 31;                     // lines since the clock was read
};
