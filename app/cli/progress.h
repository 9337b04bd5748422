// Progress of a long run on standard error, only when standard error is a
// terminal: the command, the area, a count, the percentage done and the
// rate, redrawn in place at most ten times a second and cleared at the end.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

class progress_meter {
public:
    // `total`: the units of the whole run (areas, files); `unit`: their name.
    progress_meter(std::string command, std::size_t total, std::string unit);
    ~progress_meter();
    progress_meter(const progress_meter &) = delete;
    progress_meter &operator=(const progress_meter &) = delete;

    // `done` of the total units are done; `where` names what is being worked
    // on (an area's label).
    void update(std::size_t done, std::string_view where);
    // Whether anything is drawn at all (standard error is a terminal).
    bool on() const { return on_; }
    // Clears the line (also done by the destructor).
    void finish();

    // The line that update draws, for a given elapsed time; empty rate at 0 s.
    static std::string line(std::string_view command, std::string_view where, std::size_t done, std::size_t total,
                            std::string_view unit, double seconds);

private:
    friend void progress_make_room();
    std::string command_, unit_;
    std::size_t total_;
    bool on_ = false, drawn_ = false;
    std::chrono::steady_clock::time_point start_, last_;
};

// Clears the progress line, if one is drawn, before a line of output goes to
// the terminal; the meter draws it again at its next update.
void progress_make_room();
