// Message boxes: create, print, wait for a key.
#include "app/dialogs/message_box.h"

#include "window/window.h"

int16_t open_message_box(const char *title, const char *text) {
    const int16_t w = wn_createw({.vs_rows = 11, .vs_cols = 80, .x = 1, .y = 13, .height = 11, .width = 80,
                                  .tile_title = title});
    wn_openw(w);
    vs_printstr(w, 0, 3, 0, text);
    kb_getkey();
    return w;
}

void message_box(const char *title, const char *text) { wn_delw(open_message_box(title, text)); }

void message_line(const char *text) {
    const int16_t w = wn_createw({.vs_rows = 1, .vs_cols = 80, .x = 2, .y = 15, .height = 1, .width = 76,
                                  .tile_title = " ANY KEY TO CONTINUE "});
    wn_openw(w);
    vs_printstr(w, 0, 15, 0, text);
    if (con_getch() == 0) con_getch();  // a key without a character comes in two reads
    wn_delw(w);
}
