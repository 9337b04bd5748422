// The F1 help window of every pick list.
#include "app/dialogs/pick_list.h"

#include "window/window.h"

namespace {
// Fifteen lines for the fifteen rows of the window; the last has no line end, which would move the
// cursor past the bottom row. A line added here needs a larger vs_rows and height below.
constexpr const char *help_lines[] = {
    "    (D)os Shell\n",
    "    Enter Key To Select\n",
    "    Arrow Keys To Scroll Window Line By Line \n",
    "    ESC / (Q)uit    = Return To Main Menu\n",
    "    DEL             = Close File Listing Window\n",
    "    <PgUp>,<PgDn>   = Scroll Window A Page\n",
    "    <Home>          = Top Of Window\n",
    "    <End>           = Bottom Of Window\n",
    "    <Space>         = Tag/UnTag Individually\n",
    "    (N)ew File Scan = Search For New Files\n",
    "    (S)earch        = Search File Descriptions\n",
    "    (F)ind A File   = Find A File ( Mask )\n",
    "    (T)ag           = Tag All\n",
    "    (U)n-Tag        = Un-Tag All\n",
    "    (V)iew Archive  = View Archive Contents",
};
}  // namespace

void show_help() {
    wn_default_scroll = 0;
    const int16_t w = wn_createw({.vs_rows = 15, .vs_cols = 80, .x = 15, .y = 5, .height = 15, .width = 50,
                                  .tile_title = " ANY Key To Return "});
    wn_openw(w);
    for (const char *line : help_lines) vs_printstr(w, 0, 4, 0, line);
    // The key is used up here, so the pick list does not act on it as well.
    kb_getkey();
    wn_delw(w);
    // A fixed 2, not the value found on entry: code that needs another setting must set it again
    // after help.
    wn_default_scroll = 2;
}
