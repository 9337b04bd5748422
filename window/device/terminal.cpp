// Terminal backend on ncursesw: presents video memory on the terminal, reads
// keys from it, and owns the terminal from dev_open_terminal to dev_close.
//
// Keys are read from standard input directly and decoded by key_reader, so
// ncurses only draws. The mouse is reported by the terminal while the
// program has it (press, release, drags with a button held, the SGR form of
// report), unless AMBREL_MOUSE=off; reporting is turned off on every way the
// terminal is given back (a child program, Ctrl-Z, the end, a fatal signal)
// and on again when it is taken back. Every present compares video memory with what was
// presented last and hands only changed cells to ncurses, whose refresh sends
// the least output that brings the terminal up to date.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "charset/cp437.h"
#include "window/device/device_internal.h"
#include "window/device/key_reader.h"
#include "window/device/key_words.h"
#include "window/device/term_signals.h"
#include "window/device/term_style.h"

// After the project's headers: ncurses defines macros with common names.
#define NCURSES_WIDECHAR 1
#include <ncurses.h>
#include <term.h>

namespace devi {

namespace {

struct cell_look {
    attr_t attrs = A_NORMAL;
    short pair = 0;
};

struct terminal_state {
    bool open = false;
    bool suspended = false;
    SCREEN *screen = nullptr;
    termios original{};
    termios program{};
    bool utf8 = false;
    colour_depth depth = colour_depth::mono;
    cell_look looks[256];
    wchar_t glyphs[256];
    // What the terminal shows of video memory: cell words, or ~0 when unknown.
    uint32_t shown[v_max_rows][v_max_cols];
    int cursor_visibility = -1;  // last curs_set value, -1 unknown
    bool too_small = false;
    bool notice_shown = false;
    bool room_asked = false;  // the terminal was asked to grow (once a run)
    unsigned char inbuf[512];
    ssize_t in_len = 0;
    ssize_t in_pos = 0;
    bool atexit_set = false;
    bool mouse = false;  // the terminal reports the mouse while the program has it
    click_counter clicks;
};
terminal_state T;

// Mouse reporting: buttons, drags with a button held, the SGR form; off in
// the reverse order.
constexpr char mouse_on_seq[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr char mouse_off_seq[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// AMBREL_MOUSE=off (or 0, or no) in the environment leaves the mouse alone.
bool mouse_wanted() {
    const char *v = std::getenv("AMBREL_MOUSE");
    if (!v) return true;
    const std::string s = v;
    return !(s == "off" || s == "OFF" || s == "Off" || s == "0" || s == "no" || s == "NO");
}

void set_mouse_reporting(bool on) {
    if (!T.mouse) return;
    if (on) term_write_now(mouse_on_seq, sizeof mouse_on_seq - 1);
    else term_write_now(mouse_off_seq, sizeof mouse_off_seq - 1);
}

int screen_cols() { return v_state.screen_cols > 0 && v_state.screen_cols <= v_max_cols ? v_state.screen_cols : v_max_cols; }
int screen_rows() { return v_state.screen_rows > 0 && v_state.screen_rows <= v_max_rows ? v_state.screen_rows : v_max_rows; }

std::string cap(const char *name) {
    char *s = tigetstr(const_cast<char *>(name));
    if (s == nullptr || s == reinterpret_cast<char *>(-1)) return std::string();
    return s;
}

void forget_shown() {
    for (auto &row : T.shown)
        for (uint32_t &c : row) c = ~0u;
    T.notice_shown = false;
}

void set_cursor_visibility(int v) {
    if (T.cursor_visibility == v) return;
    curs_set(v);
    T.cursor_visibility = v;
}

// Asks the terminal, once a run, to make itself large enough (the window-size
// control sequence; terminals that do not know it ignore it). A dimension
// that is large enough already is kept.
void ask_for_room() {
    if (T.room_asked) return;
    T.room_asked = true;
    const int rows = LINES > screen_rows() ? LINES : screen_rows();
    const int cols = COLS > screen_cols() ? COLS : screen_cols();
    const std::string request = "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(cols) + "t";
    term_write_now(request.data(), request.size());
}

void show_notice() {
    if (T.notice_shown) return;
    werase(stdscr);
    const std::string text[] = {"The screen is too small.", "It needs " + std::to_string(screen_cols()) + " x 25,",
                                 "it has " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".",
                                 "Esc or Q ends the program."};
    int row = 0;
    for (const std::string &l : text) {
        if (row >= LINES) break;
        mvwaddnstr(stdscr, row++, 0, l.c_str(), COLS);
    }
    set_cursor_visibility(0);
    leaveok(stdscr, TRUE);
    wrefresh(stdscr);
    T.notice_shown = true;
    ask_for_room();
}

void draw_changed_cells() {
    const unsigned char *mem = v_video_memory();
    const int w = screen_cols(), h = screen_rows();
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const unsigned char ch = mem[(r * w + c) * 2];
            const unsigned char at = mem[(r * w + c) * 2 + 1];
            const uint32_t word = static_cast<uint32_t>(ch) | (static_cast<uint32_t>(at) << 8);
            if (T.shown[r][c] == word) continue;
            T.shown[r][c] = word;
            wchar_t wc[2] = {T.glyphs[ch], 0};
            cchar_t cc;
            setcchar(&cc, wc, T.looks[at].attrs, T.looks[at].pair, nullptr);
            mvwadd_wch(stdscr, r, c, &cc);
        }
    }
}

// Cell looks and glyphs for the terminal's colours and locale.
void prepare_looks() {
    for (int a = 0; a < 256; ++a) {
        const cell_style s = style_for_attr(static_cast<uint8_t>(a), T.depth);
        cell_look &l = T.looks[a];
        l.attrs = A_NORMAL;
        if (s.bold) l.attrs |= A_BOLD;
        if (s.reverse) l.attrs |= A_REVERSE;
        l.pair = static_cast<short>(colour_pair_for(s, T.depth));
    }
    for (int c = 0; c < 256; ++c)
        T.glyphs[c] = T.utf8 ? static_cast<wchar_t>(cp437_to_unicode(static_cast<unsigned char>(c)))
                             : static_cast<wchar_t>(cp437_to_ascii(static_cast<unsigned char>(c)));
}

void setup_colours() {
    const char *no_colour = std::getenv("NO_COLOR");
    T.depth = colour_depth::mono;
    if ((no_colour && *no_colour) || !has_colors() || start_color() != OK) return;
    if (COLORS >= 16 && COLOR_PAIRS >= 256) T.depth = colour_depth::sixteen;
    else if (COLORS >= 8 && COLOR_PAIRS >= 64) T.depth = colour_depth::eight;
    else return;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    const int n = T.depth == colour_depth::sixteen ? 16 : 8;
    for (int bg = 0; bg < n; ++bg)
        for (int fg = 0; fg < n; ++fg) {
            cell_style s;
            s.fg = fg;
            s.bg = bg;
            const int pair = colour_pair_for(s, T.depth);
            if (pair != 0) init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
        }
}

void update_size() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resizeterm(ws.ws_row, ws.ws_col);
    T.too_small = LINES < screen_rows() || COLS < screen_cols();
}

void repaint_all() {
    term_repaint();
    term_present();
}

void handle_events() {
    const bool cont = term_take_continue();
    const bool resize = term_take_resize();
    if (!cont && !resize) return;
    term_drain_wake();
    if (T.suspended) return;  // dev_resume repaints anyway
    if (cont) tcsetattr(STDIN_FILENO, TCSADRAIN, &T.program);
    update_size();
    repaint_all();
}

[[noreturn]] void input_gone() {
    if (dev_fatal_signal_hook) dev_fatal_signal_hook();
    term_close();
    std::signal(SIGHUP, SIG_DFL);
    raise(SIGHUP);
    _exit(129);
}

int read_byte(int timeout_ms) {
    if (T.in_pos < T.in_len) return T.inbuf[T.in_pos++];
    for (;;) {
        handle_events();
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {term_wake_fd(), POLLIN, 0}};
        const int r = poll(fds, 2, timeout_ms);
        if (r < 0) {
            if (errno == EINTR) continue;
            return key_reader::end_of_input;
        }
        if (r == 0) return key_reader::no_byte;
        if (fds[1].revents & POLLIN) {
            term_drain_wake();
            handle_events();
            if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = read(STDIN_FILENO, T.inbuf, sizeof T.inbuf);
            if (n > 0) {
                T.in_len = n;
                T.in_pos = 1;
                return T.inbuf[0];
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            return key_reader::end_of_input;
        }
    }
}

key_reader &reader() {
    static key_reader r(read_byte, true);
    return r;
}

void close_at_exit() { term_close(); }

}  // namespace

dev_open_result term_open() {
    if (T.open) return dev_open_result::opened;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return dev_open_result::not_a_terminal;
    if (tcgetattr(STDIN_FILENO, &T.original) != 0) return dev_open_result::not_a_terminal;
    // A locale that cannot be loaded for want of memory is that, not a
    // locale without UTF-8.
    errno = 0;
    if (!std::setlocale(LC_CTYPE, "") && errno == ENOMEM) return dev_open_result::no_memory;
    const char *codeset = nl_langinfo(CODESET);
    T.utf8 = codeset && std::strcmp(codeset, "UTF-8") == 0;

    // Handlers first, so that ncurses does not put its own in their place.
    term_signals_install(T.original, T.original, std::string(), std::string());
    use_tioctl(TRUE);
    errno = 0;
    T.screen = newterm(nullptr, stdout, stdin);
    if (!T.screen) {
        // newterm fails when the terminal type has no description or when
        // its screens cannot be allocated.
        const bool no_memory = errno == ENOMEM;
        term_signals_uninstall();
        tcsetattr(STDIN_FILENO, TCSADRAIN, &T.original);
        return no_memory ? dev_open_result::no_memory : dev_open_result::unknown_terminal;
    }
    set_term(T.screen);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);
    typeahead(-1);
    idlok(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    setup_colours();
    prepare_looks();

    // Keys unechoed and uncooked. Ctrl-C and Ctrl-\ are keys like any other
    // (a Ctrl letter means nothing here, so it must not end a run); Ctrl-Z
    // still stops the program. Ctrl-S and Ctrl-Q are keys, not flow control.
    termios t;
    tcgetattr(STDIN_FILENO, &t);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    t.c_lflag |= ISIG;
    t.c_cc[VINTR] = _POSIX_VDISABLE;
    t.c_cc[VQUIT] = _POSIX_VDISABLE;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &t);
    def_prog_mode();
    T.program = t;

    T.mouse = mouse_wanted();
    const std::string mouse_off = T.mouse ? mouse_off_seq : "";
    const std::string mouse_on = T.mouse ? mouse_on_seq : "";
    const std::string leave = mouse_off + cap("sgr0") + cap("cnorm") + cap("rmcup");
    const std::string enter = cap("smcup") + mouse_on;
    term_signals_install(T.original, T.program, leave, enter);
    if (!T.atexit_set) {
        std::atexit(close_at_exit);
        T.atexit_set = true;
    }

    T.open = true;
    T.suspended = false;
    T.cursor_visibility = -1;
    T.in_len = T.in_pos = 0;
    reader().clear();
    reader().set_utf8(T.utf8);
    reader().set_mouse(T.mouse);
    reader().set_screen(screen_cols(), screen_rows());
    T.clicks = click_counter{};
    video_mode = T.depth == colour_depth::mono ? 7 : 3;
    update_size();
    repaint_all();
    set_mouse_reporting(true);
    return dev_open_result::opened;
}

void term_close() {
    if (!T.open) return;
    T.open = false;
    if (!T.suspended) {
        set_mouse_reporting(false);
        set_cursor_visibility(1);
        endwin();
    }
    T.suspended = false;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &T.original);
    term_signals_uninstall();
    delscreen(T.screen);
    T.screen = nullptr;
    backend = dev_backend::none;
}

void term_present() {
    if (!T.open || T.suspended) return;
    if (T.too_small) {
        show_notice();
        return;
    }
    if (T.notice_shown) {
        werase(stdscr);
        forget_shown();
    }
    draw_changed_cells();
    const hw_cursor &cur = cursor;
    const bool visible = cursor_shape_visible() && cur.col >= 0 && cur.row >= 0 && cur.col < screen_cols() &&
                         cur.row < screen_rows();
    if (visible) {
        leaveok(stdscr, FALSE);
        wmove(stdscr, cur.row, cur.col);
        wrefresh(stdscr);
        set_cursor_visibility(1);
    } else {
        set_cursor_visibility(0);
        leaveok(stdscr, TRUE);
        wrefresh(stdscr);
    }
}

void term_repaint() {
    if (!T.open || T.suspended) return;
    werase(stdscr);
    forget_shown();
    clearok(curscr, TRUE);
    T.cursor_visibility = -1;
}

bool term_take_key(uint16_t *key, bool wait, mouse_event *event) {
    if (!wait && !reader().ready()) return false;
    mouse_event e;
    if (!reader().next(key, &e)) input_gone();
    if (*key == key::mouse) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        T.clicks.count(e, std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
        if (event) *event = e;
    }
    return true;
}

bool term_key_ready() { return reader().ready(); }

bool term_key_ready_within(int timeout_ms) { return reader().ready_within(timeout_ms); }

uint16_t term_next_word() { return reader().front(); }

bool term_mouse_on() { return T.open && T.mouse && !T.suspended; }

bool term_too_small() { return T.open && T.too_small; }

void term_suspend() {
    if (!T.open || T.suspended) return;
    term_present();
    set_mouse_reporting(false);
    set_cursor_visibility(1);
    endwin();
    tcsetattr(STDIN_FILENO, TCSADRAIN, &T.original);
    term_signals_child(true);
    T.suspended = true;
}

void term_resume() {
    if (!T.open || !T.suspended) return;
    term_signals_child(false);
    T.suspended = false;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &T.program);
    reset_prog_mode();
    // Keys read before the child started stay for the program: what is in
    // the input buffer and the key reader was typed for it. Bytes the child
    // left unread in the terminal are keys typed ahead, as a key pressed
    // while a scanner runs, and are read next.
    term_take_resize();
    term_take_continue();
    term_drain_wake();
    update_size();
    repaint_all();
    set_mouse_reporting(true);
}

}  // namespace devi
