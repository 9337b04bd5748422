// The device layer of the window library: text video memory, the hardware
// cursor, the keyboard, the mouse and the console services, on top of
// a backend that is either a real terminal or a headless one for tests.
//
// Everything above this layer (window/, app/) reaches the screen and keyboard
// only through these calls. Integers are 16-bit where the window library's
// conventions say so.
#pragma once

#include <cstddef>
#include <cstdint>

#include "window/device/mouse_event.h"

// ---------------------------------------------------------------------------
// Device state, global to the library. Filled by v_init_video (the first step
// of wn_init); the cursor-enabled flag is the only part that changes later.
struct v_device_state {
    uint8_t active_page = 0;
    uint16_t screen_cols = 80;
    uint16_t screen_rows = 25;
    // Start of the active page's cells: screen_rows * screen_cols cells of two
    // bytes each, character first, attribute second. Owned by the device layer.
    unsigned char *screen_mem = nullptr;
    uint8_t cursor_start = 2;  // saved shape that v_curon restores
    uint8_t cursor_end = 1;
    uint8_t cursor_enabled = 1;
    uint16_t mouse_present = 0;
};
extern v_device_state v_state;

// Text video memory: 80 x 25 cells of (character, attribute), always present,
// also before v_init_video. Tests read it; the screen composition writes it.
constexpr int v_max_cols = 80;
constexpr int v_max_rows = 25;
unsigned char *v_video_memory();

// ---------------------------------------------------------------------------
// Video and cursor (BIOS video services on the PC).
int16_t v_getmode();  // 3 for colour, 7 for a monochrome terminal
int16_t v_getpage();
// 0, the screen blanked and the cursor homed as a mode switch does; -3
// (reported through v_error_hook) when the low byte, taken as signed, is out
// of 0..15.
int16_t v_smode(int16_t mode);
int16_t v_getcur(int16_t *col, int16_t *row, uint8_t *start, uint8_t *end);  // 0-based; returns the row
void v_setcurpos(int16_t col, int16_t row);                                 // 0-based
void v_curshape(uint8_t start, uint8_t end);  // start line with bit 5 (0x20) set hides it
void v_curhide();
void v_currestore();
void v_curoff();
void v_curon();

// Video initialisation, the first step of wn_init: mode, page, saved cursor
// shape, geometry and screen memory.
void v_init_video();

// The window library's error reporter, called by v_smode for code -3 with the
// operation number 52. Set by the window library; null means "report nothing".
extern void (*v_error_hook)(int16_t code, int16_t op);

// Called first when a fatal signal ends the program, before the terminal is
// given back: the application removes its unfinished temporaries there. Must
// be safe in a signal handler. Null means nothing to do.
extern void (*dev_fatal_signal_hook)();

// ---------------------------------------------------------------------------
// Keyboard (BIOS keyboard service 0x00): waits for a key and returns its key
// word, scan code in the high byte and character in the low byte. Presents
// video memory on the terminal before it waits.
//
// While the screen is too small to show (the terminal shows a notice
// instead), the operator cannot see what a key would do: keys are dropped,
// except Esc, Q and q, which ask to end the program. From then on every key
// read gives Esc and a key is always waiting, so the program backs out of
// whatever it is in as the operator's Escapes would, and ends through its
// normal end with the terminal given back.
uint16_t kb_getkey();
// True once the operator asked on the notice to end the program.
bool dev_end_asked();

// ---------------------------------------------------------------------------
// Mouse. The terminal reports it from dev_open_terminal to dev_close, except
// while a child program has the terminal, and not at all when the
// environment says AMBREL_MOUSE=off. A reader that asks only for keys
// (kb_getkey, con_getch, con_kbhit) never sees a mouse event: they are
// dropped there, so every key-only prompt reads exactly as without a mouse.
// 1 while the terminal reports the mouse, else 0.
int16_t ms_init();
void ms_textcur(int16_t type, int16_t screen_mask, int16_t cursor_mask);
// As kb_getkey, but a mouse event gives the word key::mouse and ms_event()
// says what it was.
uint16_t kb_getevent();
// The same, waiting at most timeout_ms: 0 when nothing came in that time.
uint16_t kb_getevent_within(int timeout_ms);
// The event of the last key::mouse kb_getevent gave.
const mouse_event &ms_event();

// ---------------------------------------------------------------------------
// Console services (the run-time library's console on the PC).
int con_kbhit();   // 1 when a key is waiting; presents video memory first
int con_getch();   // unechoed character; an extended key gives 0, then its scan code
// 1 when the key waiting next is Esc (or the program was asked to end): the
// Esc is taken. Any other key stays waiting, so a box that only listens for
// Esc does not eat what the operator typed ahead for the dialogs after it.
int con_take_escape();
void con_textattr(uint8_t attr);         // attribute for con_putc / con_puts
// At the hardware cursor; advances it, past the last column to the next row,
// past the last row by scrolling the screen up. '\r' returns to column 0,
// '\n' moves one row down, '\b' one column left, '\a' is ignored.
void con_putc(char c);
void con_puts(const char *s);
void con_clrscr();                        // blanks in the current attribute, cursor home
void con_savescreen(unsigned char buf[4000]);         // whole 80 x 25 screen
void con_restorescreen(const unsigned char buf[4000]);
// Reads one line from the operator (used by wn_error): shows what is on the
// screen, echoes what is typed, returns when Enter is typed. Ctrl-C there ends
// the program with the terminal restored (SIGINT). On the headless backend a
// script that runs dry ends the line as Enter would.
void con_readline();
// Text like con_puts, at the hardware cursor in the console attribute, but
// "\n" goes to the start of the next row. wn_error puts the cursor at 0, 0
// first, so that its message stands at the top-left of the screen.
void con_print(const char *s);

// ---------------------------------------------------------------------------
// Backends and the terminal's life cycle.
enum class dev_backend { none, terminal, headless };

// The terminal's life cycle: the program calls dev_open_terminal() before
// wn_init (wn_init itself only runs v_init_video, so it works on any backend).
// It takes the terminal (keys unechoed and uncooked, alternate screen) and
// sets handlers that give it back exactly as it was on exit, on SIGINT,
// SIGQUIT, SIGTERM, SIGHUP and on a crash signal (then the signal takes its
// default course); SIGWINCH and a stop and continue (Ctrl-Z, fg) repaint the
// whole screen. Ctrl-C and Ctrl-\ do not signal while the program has the
// terminal: they arrive as key words like any other key. On failure the
// backend stays as it was and the result says why.
// With no backend opened the device behaves as the headless one with an
// empty script: nothing is shown and every key read gives Esc. The headless
// backend itself, for tests, is in window/device/headless.h.
enum class dev_open_result {
    opened,
    not_a_terminal,    // standard input or output is not a terminal
    unknown_terminal,  // no description of the terminal type (TERM) was found
    no_memory,         // too little memory to set the terminal up
};
dev_open_result dev_open_terminal();
// Gives the terminal back exactly as it was. Safe to call more than once.
void dev_close();
dev_backend dev_current();

// Shows video memory and the cursor on the terminal (only what changed).
void dev_present();
// Redraws the whole terminal from video memory at the next present, as after
// a resize (for a key like Ctrl-L that asks for a clean screen).
void dev_repaint();
// Hands the terminal to a child program in its normal state and takes it back
// afterwards with the screen repainted from video memory. In between this
// process ignores SIGINT and SIGQUIT, as a shell does for its foreground
// child; a child started with fork must set them back to SIG_DFL before exec.
void dev_suspend();
void dev_resume();
