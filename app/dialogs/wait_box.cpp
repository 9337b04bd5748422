#include "app/dialogs/wait_box.h"

#include "platform/path.h"
#include "window/window.h"

namespace {

struct box_state {
    int16_t window = wn_no_window;
    std::string shown;
};

// The box's rows: the line on the middle one, or, when it is longer than
// the box is wide, what is waited for there and who holds it below.
constexpr std::size_t box_text_width = 74;
std::string box_rows(const std::string &line) {
    if (line.size() <= box_text_width) return "\n " + line;
    std::size_t by = line.find(", In Use By ");
    if (by == std::string::npos) by = line.find(", Locked By ");
    if (by == std::string::npos || by + 1 > box_text_width) return "\n " + line.substr(0, box_text_width);
    return "\n " + line.substr(0, by + 1) + "\n " + line.substr(by + 2, box_text_width);
}

}  // namespace

std::string waiting_text(const std::string &file, const pf_holder &holder, plan_wait why) {
    const char *by = why == plan_wait::locked ? ", Locked By " : ", In Use By ";
    return "Waiting For " + pf_dos_form(file) + by + pf_holder_text(holder);
}

plan_waiter waiting_box() {
    auto state = std::make_shared<box_state>();
    plan_waiter w;
    w.waiting = [state](const std::string &file, const pf_holder &holder, plan_wait why) {
        const std::string line = waiting_text(file, holder, why);
        if (state->window == wn_no_window) {
            state->window = wn_createw({.vs_rows = 3, .vs_cols = 80, .x = 2, .y = 10, .height = 3, .width = 76,
                                        .tile_title = " ESC To Give Up "});
            wn_openw(state->window);
        }
        if (line != state->shown) {
            vs_clear(state->window, 0, 0, 0);
            vs_locatecur(state->window, 0, 1, 1);
            vs_printstr(state->window, 0, 15, 0, box_rows(line).c_str());
            state->shown = line;
        }
        // Only Esc is asked here; keys typed ahead stay for what comes after.
        return !con_take_escape();
    };
    w.done = [state] {
        if (state->window != wn_no_window) wn_delw(state->window);
        state->window = wn_no_window;
        state->shown.clear();
    };
    return w;
}

plan_result apply_plan_waiting(const config_record &config, const change_plan &plan) {
    const plan_waiter waiter = waiting_box();
    return apply_plan(config, plan, &waiter);
}
