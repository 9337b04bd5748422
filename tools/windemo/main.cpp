// A small program of the window library on the terminal: a framed list with
// a moving marker that scrolls its view, a window that shows the last key
// word, and keys that open an overlapping window, report a library error,
// run a child program and repaint the screen. The end-to-end test and the
// terminal benchmark drive it.
//
//   Up/Down     move the marker (the view follows one row at a time)
//   PgUp/PgDn   move the view a page; Home/End the first and last item
//   c           switch the hardware cursor on (at the marker) or off
//   o           open or close the overlapping window
//   e           a call with a bad handle: the library's error report
//   s           run $WINDEMO_CHILD (default: $SHELL) as a child program
//   Ctrl-L      repaint the whole terminal
//   q, Q, Esc   quit
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include "window/device/key_words.h"
#include "window/window.h"

namespace {

constexpr int items = 60;
constexpr int list_height = 15;
constexpr int list_width = 30;

struct demo {
    int16_t background = -1, list = -1, info = -1, overlap = -1;
    bool overlap_open = false;
    bool cursor_on = false;
    int marker = 1;    // item row of the marker, 1-based
    int view_row = 1;  // first item row shown
};

void show_key(const demo &d, uint16_t key) {
    char text[32];
    std::snprintf(text, sizeof text, "Last key: %04X", key);
    vs_puts(d.info, 0, 2, 2, 14, 15, 1, text);
}

void move_marker(demo &d, int to) {
    if (to < 1) to = 1;
    if (to > items) to = items;
    vs_putc(d.list, 0, 1, static_cast<int16_t>(d.marker), 14, 0, ' ');
    d.marker = to;
    vs_putc(d.list, 0, 1, static_cast<int16_t>(d.marker), 14, 0, 0xAF);
    int view = d.view_row;
    if (d.marker < view) view = d.marker;
    if (d.marker >= view + list_height) view = d.marker - list_height + 1;
    if (view != d.view_row) {
        d.view_row = view;
        wn_locatevs(d.list, 0, 1, static_cast<int16_t>(view));
        wn_updatescroll(d.list, 0);
    }
}

void page(demo &d, int rows) {
    int view = d.view_row + rows;
    if (view < 1) view = 1;
    if (view > items - list_height + 1) view = items - list_height + 1;
    d.view_row = view;
    wn_locatevs(d.list, 0, 1, static_cast<int16_t>(view));
    wn_updatescroll(d.list, 0);
    move_marker(d, rows > 0 ? view : view + list_height - 1);
}

void toggle_cursor(demo &d) {
    d.cursor_on = !d.cursor_on;
    if (d.cursor_on) {
        vs_locatecur(d.list, 0, 2, static_cast<int16_t>(d.marker));
        v_curon();
    } else {
        v_curoff();
    }
}

void toggle_overlap(demo &d) {
    if (d.overlap_open) wn_closew(d.overlap);
    else wn_openw(d.overlap);
    d.overlap_open = !d.overlap_open;
    if (!d.overlap_open) wn_openw(d.list);
}

void run_child() {
    const char *cmd = std::getenv("WINDEMO_CHILD");
    if (!cmd || !*cmd) cmd = std::getenv("SHELL");
    if (!cmd || !*cmd) cmd = "/bin/sh";
    dev_suspend();
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGQUIT, SIG_DFL);
        execl("/bin/sh", "sh", "-c", cmd, static_cast<char *>(nullptr));
        _exit(127);
    }
    if (pid > 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    dev_resume();
}

void build(demo &d) {
    d.background = wn_createw(25, 80, 1, 1, 1, 1, 23, 78, 0, wn_border_none, nullptr, nullptr);
    wn_openw(d.background);
    vs_fillchar(d.background, 0, 1, 1, 80, 25, 0xB0, 1, 0);
    vs_putscentred(d.background, 0, " Window library demo ", 15, 1, 1);

    d.info = wn_createw(6, 30, 46, 4, 1, 1, 6, 30, 0, wn_border_frame, " Keys ", nullptr);
    wn_openw(d.info);
    vs_clear(d.info, 0, 15, 1);
    vs_puts(d.info, 0, 2, 4, 27, 7, 1, "o overlap  e error  s shell");
    vs_puts(d.info, 0, 2, 5, 26, 7, 1, "Ctrl-L repaint   Esc quit");
    show_key(d, 0);
    char mode[32];
    std::snprintf(mode, sizeof mode, "Video mode: %d", v_getmode());
    vs_puts(d.info, 0, 2, 3, 14, 7, 1, mode);

    d.list = wn_createw(items, list_width, 5, 3, 1, 1, list_height, list_width, 0, wn_border_frame,
                        " Files ", " Esc Quit ");
    for (int i = 1; i <= items; ++i) {
        vs_locatecur(d.list, 0, 2, static_cast<int16_t>(i));
        vs_printf(d.list, 0, 15, 0, "FILE%02d.ZIP %8d bytes", i, i * 1237);
    }
    wn_openw(d.list);
    move_marker(d, 1);

    d.overlap = wn_createw(5, 40, 20, 12, 1, 1, 5, 40, 0, wn_border_frame, " Overlap ", " o Close ");
    vs_clear(d.overlap, 0, 0, 3);
    vs_putscentred(d.overlap, 0, "This window lies over the others.", 0, 3, 3);
}

}  // namespace

int main() {
    if (dev_open_terminal() != dev_open_result::opened) {
        std::fprintf(stderr, "windemo: the terminal cannot be used\n");
        return 1;
    }
    wn_border_attr_active = 0x1F;
    wn_border_attr_inactive = 0x17;
    wn_tile_title_attr = 0x1E;
    wn_default_scroll = 2;
    v_state.cursor_enabled = 0;
    if (wn_init() != 0) {
        dev_close();
        std::fprintf(stderr, "windemo: out of memory\n");
        return 1;
    }
    demo d;
    build(d);
    for (;;) {
        const uint16_t key = kb_getkey();
        show_key(d, key);
        if (key == key::esc || key == key::Q || key == key::q) break;
        switch (key) {
            case key::up: move_marker(d, d.marker - 1); break;
            case key::down: move_marker(d, d.marker + 1); break;
            case key::pgup: page(d, -list_height); break;
            case key::pgdn: page(d, list_height); break;
            case key::home: move_marker(d, 1); break;
            case key::end: move_marker(d, items); break;
            case key::o: toggle_overlap(d); break;
            case key::c: toggle_cursor(d); break;
            case key::e: wn_openw(300); break;  // a bad handle
            case key::s: run_child(); break;
            case key::ctrl(key::l): dev_repaint(); break;
            default: break;
        }
    }
    wn_delw(d.overlap);
    wn_delw(d.list);
    wn_delw(d.info);
    wn_delw(d.background);
    v_curon();
    dev_close();
    return 0;
}
