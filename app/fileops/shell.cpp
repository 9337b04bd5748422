#include "app/fileops/shell.h"

#include "app/fileops/terminal_handover.h"
#include "platform/system.h"
#include "window/device/device.h"

std::string command_shell() {
    for (const char *name : {"COMSPEC", "SHELL"}) {
        const std::optional<std::string> value = pf_getenv(name);
        if (value && !value->empty()) return *value;
    }
    return "/bin/sh";
}

void run_shell() {
    unsigned char screen[4000];
    con_savescreen(screen);
    pf_saved_place place;
    const std::string shell = command_shell();
    {
        pf_terminal_loan loan(device_terminal_hooks());
        pf_clear_terminal();
        pf_print_terminal("Type EXIT<- to Return to Ambrel\n");
        pf_setenv("PROMPT", "[AMBREL] $p$g");
        // The shell expands $PWD each time it prompts, so the prompt follows
        // cd; a directory name is never expanded itself.
        pf_setenv("PS1", "[AMBREL] $PWD>");
        v_curon();
        pf_run_program(shell, {shell});
        v_curoff();
        con_restorescreen(screen);
        place.restore();
    }
}
