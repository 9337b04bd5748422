/*
 * Draws one status line in place on standard error and wipes it when other output needs the row.
 * update() draws and enters its meter in a shared pointer; progress_make_room() reaches the meter
 * through it and calls finish(), which clears both row and pointer. The pointer has no lock, so
 * updates and printed lines belong on one thread.
 */
#include "app/cli/progress.h"

#include "platform/system.h"

#include <cstdio>

namespace {
constexpr auto redraw_interval = std::chrono::milliseconds(100);
progress_meter *shown = nullptr;  // the meter whose line is on the terminal
}  // namespace

void progress_make_room() {
    if (shown) shown->finish();
}

// last_ starts one interval in the past, so the first update draws at once.
progress_meter::progress_meter(std::string command, std::size_t total, std::string unit)
    : command_(std::move(command)), unit_(std::move(unit)), total_(total), on_(pf_stderr_is_terminal()),
      start_(std::chrono::steady_clock::now()), last_(start_ - redraw_interval) {}

progress_meter::~progress_meter() { finish(); }

std::string progress_meter::line(std::string_view command, std::string_view where, std::size_t done,
                                 std::size_t total, std::string_view unit, double seconds) {
    char figures[96];
    // An empty run counts as complete, which also avoids dividing by zero. With 30 of 120 files
    // after 5 seconds the figures read "30 of 120 files, 25%, 6 files/s".
    const double percent = total ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 100.0;
    if (seconds > 0)
        std::snprintf(figures, sizeof figures, "%zu of %zu %.*s, %.0f%%, %.0f %.*s/s", done, total,
                      static_cast<int>(unit.size()), unit.data(), percent, static_cast<double>(done) / seconds,
                      static_cast<int>(unit.size()), unit.data());
    else
        std::snprintf(figures, sizeof figures, "%zu of %zu %.*s, %.0f%%", done, total, static_cast<int>(unit.size()),
                      unit.data(), percent);
    std::string text(command);
    text += ": ";
    text += where;
    text += ": ";
    text += figures;
    return text;
}

void progress_meter::update(std::size_t done, std::string_view where) {
    if (!on_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < redraw_interval) return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    std::string text = "\r";
    text += line(command_, where, done, total_, unit_, seconds);
    // Erases to the end of the row, or a shorter line would leave the tail of a longer one.
    text += "\x1b[K";
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    drawn_ = true;
    shown = this;
}

void progress_meter::finish() {
    // Makes repeated calls harmless, and keeps a meter that has drawn nothing from clearing
    // another's entry in shown.
    if (!drawn_) return;
    shown = nullptr;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
}
