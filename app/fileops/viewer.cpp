#include "app/fileops/viewer.h"

#include "window/device/key_words.h"
#include "window/window.h"

namespace {

struct viewer_geometry {
    int16_t x, y, height, width;
    const char *tile_title;
};

const viewer_geometry geometry[4] = {
    {1, 1, 10, 79, " List Archive Contents / ESC To Exit "},
    {1, 13, 11, 79, " 300 Line Limit: Keys To View / ESC To Abort"},
    {2, 8, 10, 76, " Search For New Files / ESC To Exit "},
    {1, 1, 20, 79, " Virus Scan Results / ESC To Exit "},
};

// Lines as the viewer reads them: at most 79 characters at a time, so a
// longer line counts as several.
constexpr int read_size = 80;

int count_lines(std::FILE *stream) {
    std::rewind(stream);
    char line[read_size];
    int n = 0;
    while (std::fgets(line, sizeof line, stream)) ++n;
    return n;
}

// Every line as the window takes it; of a text longer than the window's
// virtual screen only the lines that stay there are written.
void print_lines(std::FILE *stream, int16_t w) {
    std::rewind(stream);
    char line[read_size];
    vs_text_tail tail(w, 0);
    while (std::fgets(line, sizeof line, stream)) tail.add(line, 12, 0);
    tail.write();
}

// Rows the wheel's notch moves the view.
constexpr int wheel_rows = 3;

// Browses until Esc, Q or q. r decides which row is shown first; the library
// keeps the view inside the virtual screen. The wheel moves the view as
// three Up or Down keys; the mouse does nothing else here.
void browse(int16_t w, int rows) {
    int r = 1, c = 1;
    for (;;) {
        const uint16_t word = kb_getevent();
        int wheel = 0;
        if (word == key::mouse) {
            const mouse_event::kind k = ms_event().what;
            if (k == mouse_event::kind::wheel_up) wheel = -wheel_rows;
            else if (k == mouse_event::kind::wheel_down) wheel = wheel_rows;
            else continue;
        }
        vs_locatecur(w, 0, 1, int16_t(r));
        bool done = false;
        switch (word) {
            case key::esc: case key::Q: case key::q: done = true; break;
            case key::home: r = 1; break;
            case key::up: r -= 1; break;
            case key::pgup: r -= 10; break;
            case key::down: r += 1; break;
            case key::pgdn: r += 10; break;
            case key::end: r = rows; break;
            case key::left: c -= 1; break;
            case key::right: c += 1; break;
            default: r += wheel; break;
        }
        if (r < 1) r = 1;
        if (r > rows) r = rows;
        if (c < -30000) c = -30000;  // far beyond any view; keeps c in 16 bits
        if (c > 30000) c = 30000;
        wn_locatevs(w, 0, int16_t(c), int16_t(r));
        vs_locatecur(w, 0, 1, int16_t(r));
        wn_updatescroll(w, 0);
        if (done) return;
    }
}

}  // namespace

void show_text_file(std::FILE *stream, int16_t kind) {
    if (!stream || kind < 1 || kind > 4) return;
    const viewer_geometry &g = geometry[kind - 1];
    int lines = count_lines(stream);
    if (lines > viewer_line_limit) lines = viewer_line_limit;
    const int rows = lines + 1;

    const int16_t w = wn_createw({.vs_rows = int16_t(rows), .vs_cols = 80, .x = g.x, .y = g.y,
                                  .height = g.height, .width = g.width, .tile_title = g.tile_title});
    if (w < 0) return;
    wn_openw(w);
    print_lines(stream, w);
    browse(w, rows);
    wn_delw(w);
}
