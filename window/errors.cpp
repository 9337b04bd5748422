/*
 * Turns an error code and an operation number into words through two tables, prints them as one
 * message and waits for a line of input.
 */
#include "window/errors.h"

#include <string>

#include "window/device/device.h"

namespace {

// Found by -code - 1, so the order must follow the wn_err constants: -4 takes index 3, the NULL
// pointer message.
const char *const messages[] = {
    "Passed bad window handle to",
    "Passed bad tile handle to",
    "Passed bad parameters to",
    "Passed NULL pointer to",
    "Function available only if screen frozen and or screen update method is DMA",
    "No active window to operate on in",
    "No active tile to operate on in",
    "Out of memory in",
    "Can't close last tile in a window in",
    "Exceeded maximum number of allowable windows in",
    "Exceeded maximum number of allowable tiles in",
    "Not enough space in active tile to split in",
};

// Operation n stands at index n - 1, and the order must agree with wn_op: op_v_smode is 52 and
// takes index 51.
const char *const operations[] = {
    "wn_delt",        "wn_actt",      "wn_updatew",     "wn_updatet",   "wn_closet",
    "wn_openw",       "wn_flybox",    "wn_delw",        "wn_freeze",    "wn_defrost",
    "wn_init",        "wn_suspw",     "wn_actw",        "wn_redraw",    "wn_draww",
    "wn_movew",       "wn_locatew",   "wn_zoomw",       "wn_createw",   "wn_createt",
    "wn_suspt",       "wn_opent",     "wn_scrollvs",    "wn_sizet",     "wn_namew",
    "wn_namet",       "wn_chgbord",   "wn_closew",      "wn_hidew",     "wn_swapt",
    "wn_togborder",   "wn_restorescr", "wn_savescr",    "wn_locatevs",  "wn_moverng",
    "wn_chgbordrng",  "wn_sizerng",   "wn_chgcolor",    "wn_chgcolorrng", "wn_togbordrng",
    "vs_insrow",      "vs_delcolumn", "vs_inscolumn",   "vs_delrow",    "vs_fillchar",
    "vs_puts",        "vs_locatecur", "vs_printf",      "vs_putc",      "vs_gets",
    "vs_fillattr",    "v_smode",      "wn_togscroll",   "wn_togscrollrng", "wn_edlin",
    "wn_copyw",       "wn_copyt",     "wn_swapw",       "wn_openrelt",  "wn_openabst",
};
// Ties the table to the literal 60 in wn_operation_name, so that a changed length cannot go
// unnoticed.
static_assert(sizeof(operations) / sizeof(operations[0]) == 60);

}  // namespace

const char *wn_error_message(int16_t code) {
    const int n = sizeof(messages) / sizeof(messages[0]);
    // Twelve messages cover -1 to -12. Zero, positive codes and the quiet statuses from -100 down
    // get the fallback text.
    if (code <= -1 && code >= -n) return messages[-code - 1];
    return "Unknown error in";
}

const char *wn_operation_name(int16_t op) {
    if (op >= 1 && op <= 60) return operations[op - 1];
    return "?";
}

// Code -3 with operation 52 prints "Passed bad parameters to v_smode", then the prompt on the next
// line. The line read is not looked at, so its content makes no difference here.
void wn_error(int16_t code, int16_t op) {
    v_setcurpos(0, 0);
    std::string text = wn_error_message(code);
    text += ' ';
    text += wn_operation_name(op);
    text += '\n';
    text += "Press Ctrl-C to exit, Enter to continue?";
    con_print(text.c_str());
    con_readline();
}
