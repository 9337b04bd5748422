#include "charset/cp437_closest.h"

#include "charset/cp437.h"

namespace {

// Base letters of U+00C0-U+00FF and U+0100-U+017F, for those CP437 lacks
// (the table is looked at only after CP437's own letters).
constexpr char latin1_letters[65] =
    "AAAAAAACEEEEIIII"   // U+00C0
    "DNOOOOOxOUUUUYTs"   // U+00D0 (U+00D7 the multiplication sign)
    "aaaaaaaceeeeiiii"   // U+00E0
    "dnooooo/ouuuuyty";  // U+00F0
constexpr char extended_a_letters[129] =
    "AaAaAaCcCcCcCcDd"   // U+0100
    "DdEeEeEeEeEeGgGg"   // U+0110
    "GgGgHhHhIiIiIiIi"   // U+0120
    "IiIiJjKkkLlLlLlL"   // U+0130
    "lLlNnNnNnnNnOoOo"   // U+0140
    "OoOoRrRrRrSsSsSs"   // U+0150
    "SsTtTtTtUuUuUuUu"   // U+0160
    "UuUuWwYyYZzZzZzs";  // U+0170

struct spelled {
    char32_t u;
    const char *form;
};
constexpr spelled spellings[] = {
    {0x00A6, "|"},   {0x00A8, "\""},  {0x00A9, "(C)"}, {0x00AD, "-"},   {0x00AE, "(R)"},
    {0x00AF, "-"},   {0x00B3, "3"},   {0x00B4, "'"},   {0x00B8, ","},   {0x00B9, "1"},
    {0x00BE, "3/4"}, {0x0131, "i"},   {0x2002, " "},   {0x2003, " "},   {0x2009, " "},
    {0x2010, "-"},   {0x2011, "-"},   {0x2012, "-"},   {0x2013, "-"},   {0x2014, "-"},
    {0x2015, "-"},   {0x2017, "_"},   {0x2018, "'"},   {0x2019, "'"},   {0x201A, "'"},
    {0x201B, "'"},   {0x201C, "\""},  {0x201D, "\""},  {0x201E, "\""},  {0x201F, "\""},
    {0x2022, "\xF9"}, {0x2026, "..."}, {0x2032, "'"},  {0x2033, "\""},  {0x2039, "<"},
    {0x203A, ">"},   {0x2122, "TM"},  {0x2212, "-"},   {0x2215, "/"},
};

}  // namespace

std::string cp437_form(char32_t u) {
    if (const int b = unicode_to_cp437(u); b >= 0) return std::string(1, static_cast<char>(b));
    if (u >= 0xC0 && u <= 0xFF) return std::string(1, latin1_letters[u - 0xC0]);
    if (u >= 0x100 && u <= 0x17F) return std::string(1, extended_a_letters[u - 0x100]);
    for (const spelled &s : spellings)
        if (s.u == u) return s.form;
    return {};
}
