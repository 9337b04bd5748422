#include "app/frame/interactive.h"

#include "app/bbsdata/bbs_files.h"
#include "app/bbsdata/messages.h"
#include "app/frame/command_line.h"
#include "app/frame/main_menu.h"
#include "app/dialogs/hotkeys.h"
#include "app/frame/operations.h"
#include "platform/child.h"
#include "platform/system.h"
#include "platform/temp_files.h"
#include "window/window.h"

namespace {

void print_failure(std::FILE *console, const char *error_line) {
    std::fputs("\n", console);
    std::fputs(banner_line, console);
    std::fputs(error_line, console);
    std::fflush(console);
}

constexpr char memory_line[] = "Ambrel Error: Not Enough Free Memory. 200K Core Required.\n";
constexpr char no_terminal_line[] = "Ambrel Error: Standard input and output must be a terminal.\n";
constexpr char unknown_terminal_line[] = "Ambrel Error: The terminal type (TERM) is not known.\n";

// The fatal-signal hook: the child goes first, as it may still be writing
// into its private directory.
void end_child_and_remove_temporaries() {
    pf_end_running_child();
    pf_temp_remove_all();
}

}  // namespace

bool enough_memory(std::uint64_t free_bytes, std::FILE *console) {
    if (free_bytes > memory_required) return true;
    std::fprintf(console, "Free System Core Memory(After Ambrel Is Allocated): %lu\n",
                 static_cast<unsigned long>(free_bytes));
    print_failure(console, memory_line);
    return false;
}

run_end run_main_loop(const config_record &config) {
    // "cls": the screen blanked in the normal attribute, the cursor home.
    con_textattr(0x07);
    con_clrscr();
    v_state.cursor_enabled = 0;
    wn_default_scroll = 2;
    wn_border_attr_inactive = 3;
    wn_border_attr_active = 1;
    wn_tile_title_attr = 3;
    if (wn_init() != 0) return run_end::no_memory;
    const int16_t background = wn_createw({.vs_rows = 25, .vs_cols = 80, .x = 1, .y = 7, .height = 15,
                                           .width = 80, .border = wn_border_none});
    wn_openw(background);
    install_hotkeys(config);

    pass_end end = pass_end::again;
    while (end == pass_end::again) end = menu_pass(config);

    // The hot keys hold the configuration, which is the caller's.
    hotkeys = pick_list_hotkeys{};
    v_state.cursor_enabled = 1;
    wn_delw(background);
    v_curon();
    return end == pass_end::dirs_missing ? run_end::dirs_missing : run_end::left_menu;
}

int interactive_main(std::FILE *console) {
    if (!enough_memory(pf_free_memory(), console)) return exit_failed;
    // The run's configuration, read once: every operation is given it.
    config_record config;
    if (!load_config(config)) {
        print_failure(console, config_missing_line);
        return exit_failed;
    }
    // A signal that ends the run also removes the temporaries of a write
    // it cut short and the work directory of a child it cut short, so
    // nothing stray stays beside the BBS's files.
    dev_fatal_signal_hook = end_child_and_remove_temporaries;
    switch (dev_open_terminal()) {
        case dev_open_result::opened: break;
        case dev_open_result::not_a_terminal: print_failure(console, no_terminal_line); return exit_failed;
        case dev_open_result::unknown_terminal: print_failure(console, unknown_terminal_line); return exit_failed;
        case dev_open_result::no_memory: print_failure(console, memory_line); return exit_failed;
    }
    const run_end end = run_main_loop(config);
    dev_close();
    switch (end) {
        case run_end::left_menu: return exit_ok;
        case run_end::dirs_missing: print_failure(console, dirs_missing_line); break;
        case run_end::no_memory: print_failure(console, memory_line); break;
    }
    return exit_failed;
}
