// The pick list: a table of key words and what each does, and the loop that
// moves the marker, keeps the current row in view and answers the keys.
#include "app/dialogs/pick_list.h"

#include "window/device/key_words.h"
#include "window/window.h"

pick_list_hotkeys hotkeys;

namespace {

enum class action {
    leave, choose, up, down, page_up, page_down, first, last, left, right,
    toggle_tag, tag_all, untag_all, help, shell, new_file_scan, search, find, view, close
};

// When a key is active: always, or only with one of the call's flags set.
enum class needs { nothing, tagging, search_keys, archive_view, del_closes };

struct key_binding {
    uint16_t word;
    needs condition;
    action act;
};

// Whole key words: a letter with Ctrl or Alt gives another word and is not here.
constexpr key_binding key_table[] = {
    {key::esc, needs::nothing, action::leave},
    {key::Q, needs::nothing, action::leave},
    {key::q, needs::nothing, action::leave},
    {key::enter, needs::nothing, action::choose},
    {key::up, needs::nothing, action::up},
    {key::down, needs::nothing, action::down},
    {key::pgup, needs::nothing, action::page_up},
    {key::pgdn, needs::nothing, action::page_down},
    {key::home, needs::nothing, action::first},
    {key::end, needs::nothing, action::last},
    {key::left, needs::nothing, action::left},
    {key::right, needs::nothing, action::right},
    {key::space, needs::tagging, action::toggle_tag},
    {key::T, needs::tagging, action::tag_all},
    {key::t, needs::tagging, action::tag_all},
    {key::U, needs::tagging, action::untag_all},
    {key::u, needs::tagging, action::untag_all},
    {key::f1, needs::nothing, action::help},
    {key::D, needs::nothing, action::shell},
    {key::d, needs::nothing, action::shell},
    {key::N, needs::nothing, action::new_file_scan},
    {key::n, needs::nothing, action::new_file_scan},
    {key::S, needs::search_keys, action::search},
    {key::s, needs::search_keys, action::search},
    {key::F, needs::search_keys, action::find},
    {key::f, needs::search_keys, action::find},
    {key::V, needs::archive_view, action::view},
    {key::v, needs::archive_view, action::view},
    {key::del, needs::del_closes, action::close},
};

struct list_state {
    int16_t window;
    int16_t count;
    int16_t position;
    int16_t view_col = 1;
    bool wrap;
    const directory_record *areas;
    int16_t area_count;
};

bool flag_set(needs n, const pick_list_options &o) {
    switch (n) {
        case needs::nothing: return true;
        case needs::tagging: return o.tagging;
        case needs::search_keys: return o.search_keys;
        case needs::archive_view: return o.archive_view;
        case needs::del_closes: return o.del_closes;
    }
    return false;
}

void put_at(const list_state &s, int16_t col, int16_t fg, const char *text) {
    vs_locatecur(s.window, 0, col, s.position);
    vs_printstr(s.window, 0, fg, 0, text);
}

void put_cell(const list_state &s, int16_t item, int16_t col, unsigned char ch) {
    vs_putc(s.window, 0, col, item, pick_chosen_colour, 0, ch);
}

void toggle_tag(const list_state &s) {
    if (is_tagged(s.position)) {
        put_cell(s, s.position, 2, ' ');
        untag(s.position);
    } else if (append_tag(s.position)) {
        put_cell(s, s.position, 2, '*');
    }
}

void tag_all(const list_state &s) {
    for (int16_t item = 1; item <= s.count; ++item) {
        if (is_tagged(item)) continue;
        if (!append_tag(item)) return;  // the list is full
        put_cell(s, item, 2, '*');
    }
}

void untag_all(const list_state &s) {
    for (int16_t item = 1; item <= s.count; ++item) {
        if (!is_tagged(item)) continue;
        put_cell(s, item, 2, ' ');
        untag(item);
    }
}

void run_shell_key() {
    if (!hotkeys.shell) return;
    v_curon();
    hotkeys.shell();
    v_curoff();
}

void run_area_key(void (*op)(const directory_record *, int16_t), const list_state &s) {
    if (op) op(s.areas, s.area_count);
}

// Acts on one key; true when the list ends (Esc, Enter, Del).
bool act(list_state &s, action a) {
    switch (a) {
        case action::leave:
        case action::choose:
        case action::close: return true;
        case action::up: --s.position; break;
        case action::down: ++s.position; break;
        case action::page_up: s.position = s.wrap ? 1 : int16_t(s.position - 10); break;
        case action::page_down: s.position = s.wrap ? s.count : int16_t(s.position + 10); break;
        case action::first: s.position = 1; break;
        case action::last: s.position = s.count; break;
        case action::left: --s.view_col; break;
        case action::right: ++s.view_col; break;
        case action::toggle_tag: toggle_tag(s); break;
        case action::tag_all: tag_all(s); break;
        case action::untag_all: untag_all(s); break;
        case action::help: show_help(); break;
        case action::shell: run_shell_key(); break;
        case action::new_file_scan: run_area_key(hotkeys.new_file_scan, s); break;
        case action::search: run_area_key(hotkeys.search_descriptions, s); break;
        case action::find: run_area_key(hotkeys.find_files, s); break;
        case action::view:
            if (hotkeys.view_archive) hotkeys.view_archive(s.position);
            break;
    }
    return false;
}

void bring_into_range(list_state &s) {
    if (s.wrap) {
        if (s.position < 1) s.position = s.count;
        else if (s.position > s.count) s.position = 1;
    } else {
        if (s.position < 1) s.position = 1;
        else if (s.position > s.count) s.position = s.count;
    }
}

// Shows the view from the view column and the current row; the library keeps
// it inside the virtual screen, and the column follows what it shows, so a
// Left at the first column is not owed back by later Rights.
void show_view(list_state &s) {
    wn_locatevs(s.window, 0, s.view_col, s.position);
    if (const wn_tile_record *t = wn_tile(s.window, 0)) s.view_col = t->view_col;
}

}  // namespace

int16_t pick_list(int16_t window, const pick_list_options &o) {
    const int16_t count = o.count;
    int16_t start = o.start;
    if (start <= 0) start = 1;
    if (start > count) start = count;
    if (count <= 0) return pick_empty;

    list_state s{window, count, start, 1, o.wrap, o.areas, o.area_count};
    vs_locatecur(window, 0, 1, s.position);
    show_view(s);
    wn_updatescroll(window, 0);
    put_at(s, 1, pick_marker_colour, "\xAF");
    if (o.clear) clear_tags();

    for (;;) {
        const uint16_t word = kb_getkey();
        put_at(s, 1, pick_chosen_colour, " ");
        action a = action::up;
        bool known = false;
        for (const key_binding &k : key_table) {
            if (k.word != word) continue;
            known = flag_set(k.condition, o);
            a = k.act;
            break;
        }
        if (known && act(s, a)) {
            if (a == action::leave) return pick_escape;
            if (a == action::close) return pick_deleted;
            put_at(s, 1, pick_chosen_colour, "\xAF");
            return int16_t(s.position - 1);
        }
        bring_into_range(s);
        show_view(s);
        put_at(s, 1, pick_marker_colour, "\xAF");
        vs_locatecur(window, 0, 2, s.position);
        wn_updatescroll(window, 0);
    }
}

int16_t pick_list(int16_t window, int16_t count, int16_t tagging, int16_t start, int16_t wrap,
                  int16_t clear, int16_t archive_view, const directory_record *areas,
                  int16_t area_count, int16_t search_keys, int16_t del_closes) {
    return pick_list(window, {.count = count,
                              .start = start,
                              .tagging = tagging != 0,
                              .wrap = wrap == 1,
                              .clear = clear != 0,
                              .archive_view = archive_view != 0,
                              .search_keys = search_keys != 0,
                              .del_closes = del_closes != 0,
                              .areas = areas,
                              .area_count = area_count});
}
