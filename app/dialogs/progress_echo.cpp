#include "app/dialogs/progress_echo.h"

progress_echo::progress_echo(int16_t window) : tail_(window, 0) {}

void progress_echo::operator()(std::string_view text) {
    tail_.add(text, 15, 0);
    // The clock is read every few lines: reading it costs as much as a line.
    if (++since_clock_ < 32) return;
    since_clock_ = 0;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < interval) return;
    tail_.write();
    last_ = now;
}

void progress_echo::flush() {
    tail_.write();
    last_ = std::chrono::steady_clock::now();
}
