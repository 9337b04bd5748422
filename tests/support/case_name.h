// Names for the cases of parameterised tests. A case's name is what CTest
// shows and filters by, so it is made of the case's own words, never of its
// bytes (a value printed as bytes holds pointers and differs between builds).
#pragma once

#include <cctype>
#include <string>
#include <string_view>

// A test name from a description: letters and digits kept, every other run
// of characters one underscore ("height 1: no bar" gives "height_1_no_bar").
inline std::string case_name(std::string_view text) {
    std::string out;
    bool gap = false;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (gap && !out.empty()) out += '_';
            out += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return out.empty() ? std::string("empty") : out;
}

// A number as part of a test name: "7", "minus_7".
inline std::string number_name(long long v) {
    return v < 0 ? "minus_" + std::to_string(-v) : std::to_string(v);
}

// The name generator of INSTANTIATE_TEST_SUITE_P for a table whose cases
// carry a `name` member.
struct by_case_name {
    template <class Info>
    std::string operator()(const Info &info) const {
        return case_name(info.param.name);
    }
};
