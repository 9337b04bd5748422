// The about window's text. The banner spells AMBREL in the PC's double-line
// box-drawing characters, three rows high.
#include "app/frame/about.h"

#include "window/window.h"

// Box pieces of code page 437.
#define TL "\xC9"  // top left
#define TR "\xBB"  // top right
#define BL "\xC8"  // bottom left
#define BR "\xBC"  // bottom right
#define HZ "\xCD"  // horizontal
#define VT "\xBA"  // vertical
#define TD "\xCB"  // tee down
#define TU "\xCA"  // tee up
#define TRT "\xCC" // tee right
#define TLT "\xB9" // tee left

const about_line about_lines[] = {
    {2, " \n"},
    {2, " \n"},
    {1, "             " TL HZ TR " " TL TD TR " " TL TR " " " " TD HZ TR " " TL HZ TR " " TD " " " " "\n"},
    {1, "             " TRT HZ TLT " " VT VT VT " " TRT TU TR " " TRT TD BR " " VT TLT " " " " VT "\n"},
    {1, "             " TU " " TU " " TU " " TU " " BL HZ BR " " TU BL HZ " " BL HZ BR " " TU HZ BR "\n"},
    {2, " \n"},
    {3, "       An Off-Line, StandAlone, Full-Screen,\n"},
    {3, "        External Transfer Section File Area\n"},
    {3, "      Manager with Dynamic Windowing Support.\n"},
    {6, " \n"},
    {7, "     Keeps The File Areas Of A BBS In Order\n"},
    {12, "               Version Number 1.00 \n"},
    {2, " \n"},
    {2, " \n"},
    {8, "    Works Directly On The BBS's Own Data Files\n"},
    {2, "     Upload, Move, Delete And Sort The Files,\n"},
    {9, "      Change Their Names And Descriptions,\n"},
    {10, "     Write The Master File List And The Report\n"},
    {11, "       By Dates, Add And Delete File Areas."},
};
const int about_line_count = int(sizeof about_lines / sizeof about_lines[0]);

void write_about(int16_t w) {
    for (const about_line &line : about_lines) vs_printstr(w, 0, line.fg, 0, line.text);
}
