// A page being built. Markup goes in only as string literals (checked when
// the program is compiled); everything else, the BBS's text above all, is
// escaped as it is appended, so no text can become markup by being
// forgotten.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Markup written in the program: only a literal converts to it.
class markup {
public:
    template <std::size_t N>
    consteval markup(const char (&literal)[N]) : text_(literal, N - 1) {}
    std::string_view text() const { return text_; }

private:
    std::string_view text_;
};

// How the BBS's colour codes appear.
enum class colour_codes_shown { render, strip };

class html {
public:
    html &operator<<(markup m) {
        out_.append(m.text());
        return *this;
    }
    // UTF-8 text, escaped for an element's content and for quoted attributes.
    html &text(std::string_view utf8);
    // The BBS's CP437 bytes as UTF-8, escaped; control bytes as the PC shows
    // them, CR dropped, LF and tab kept.
    html &bbs(std::string_view cp437);
    // The same with its colour codes as coloured spans, or taken out.
    html &bbs_coloured(std::string_view cp437, colour_codes_shown codes);
    html &number(std::uint64_t n);
    html &number(std::int64_t n);
    html &number(int n) { return number(static_cast<std::int64_t>(n)); }
    html &number(unsigned n) { return number(static_cast<std::uint64_t>(n)); }

    const std::string &bytes() const { return out_; }
    std::string take() { return std::move(out_); }
    std::size_t size() const { return out_.size(); }
    void clear() { out_.clear(); }

private:
    std::string out_;
};

// A file name in a URL's path: every byte but letters, digits and "-._~"
// percent-encoded, so no name reads as a scheme ("javascript:") or leaves its
// directory. The result is plain ASCII; append it with text().
std::string url_path_part(std::string_view bytes);
