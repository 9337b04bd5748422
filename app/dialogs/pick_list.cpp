// The pick list: a table of key words and what each does, and the loop that
// moves the marker, keeps the current row in view and answers the keys.
#include "app/dialogs/pick_list.h"

#include <algorithm>
#include <vector>

#include "app/dialogs/pick_mouse.h"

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
    // Rows drawn on demand: the item on the virtual screen's first row, and
    // for each item which of its columns 1 and 2 the list has written (those
    // cells are put back when the item is drawn again).
    const pick_rows *rows = nullptr;
    int32_t list_rows = 0;  // rows of the whole list, at least the count
    int16_t first = 0;
    int16_t shown_rows = 0;
    std::vector<uint8_t> written;
};

constexpr uint8_t wrote_marker_column = 1, wrote_tag_column = 2;

// The virtual-screen row of an item, 0 when it is not on the virtual screen.
int16_t vs_row(const list_state &s, int16_t item) {
    if (!s.rows) return item;
    const int r = item - s.first + 1;
    return r >= 1 && r <= s.shown_rows ? int16_t(r) : int16_t(0);
}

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

// The marker as text for put_at.
constexpr char marker_text[] = {char(pick_marker), '\0'};

void put_at(list_state &s, int16_t col, int16_t fg, const char *text) {
    if (s.rows) s.written[std::size_t(s.position)] |= wrote_marker_column;
    vs_locatecur(s.window, 0, col, vs_row(s, s.position));
    vs_printstr(s.window, 0, fg, 0, text);
}

void put_cell(list_state &s, int16_t item, int16_t col, unsigned char ch) {
    if (s.rows) s.written[std::size_t(item)] |= wrote_tag_column;
    if (const int16_t row = vs_row(s, item)) vs_putc(s.window, 0, col, row, pick_chosen_colour, 0, ch);
}

void toggle_tag(list_state &s) {
    if (is_tagged(s.position)) {
        put_cell(s, s.position, 2, ' ');
        untag(s.position);
    } else if (append_tag(s.position)) {
        put_cell(s, s.position, 2, '*');
    }
}

void tag_all(list_state &s) {
    for (int i = 1; i <= s.count; ++i) {
        const int16_t item = int16_t(i);
        if (is_tagged(item)) continue;
        if (!append_tag(item)) return;  // not an item the tags can hold
        put_cell(s, item, 2, '*');
    }
}

void untag_all(list_state &s) {
    for (int i = 1; i <= s.count; ++i) {
        const int16_t item = int16_t(i);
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

void run_area_key(const pick_list_hotkeys::area_key &op, const list_state &s) {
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

// Rows drawn on demand: the rows from `first` on, and the cells of column 1
// and 2 that the list wrote on them.
void draw_rows(list_state &s, int16_t first) {
    s.first = first;
    s.rows->draw(s.window, first);
    for (int16_t r = 1; r <= s.shown_rows; ++r) {
        const int item = first + r - 1;
        if (item > s.count) break;
        const uint8_t w = s.written[std::size_t(item)];
        if (w & wrote_marker_column) vs_putc(s.window, 0, 1, r, pick_chosen_colour, 0, ' ');
        if (w & wrote_tag_column)
            vs_putc(s.window, 0, 2, r, pick_chosen_colour, 0, is_tagged(int16_t(item)) ? '*' : ' ');
    }
}

// Shows the view from the view column and the current row; the library keeps
// it inside the virtual screen, and the column follows what it shows, so a
// Left at the first column is not owed back by later Rights. Rows drawn on
// demand are kept inside the whole list the same way.
void show_view(list_state &s) {
    int16_t view_row = s.position;
    if (s.rows) {
        const int32_t last_first = std::max<int32_t>(1, s.list_rows - s.shown_rows + 1);
        const int16_t first = int16_t(std::clamp<int32_t>(s.position, 1, last_first));
        if (first != s.first) draw_rows(s, first);
        view_row = 1;
    }
    wn_locatevs(s.window, 0, s.view_col, view_row);
    if (const wn_tile_record *t = wn_tile(s.window, 0)) s.view_col = t->view_col;
}

void update_scroll(const list_state &s) {
    if (s.rows)
        wn_updatescroll_rows(s.window, 0, s.first, s.list_rows);
    else
        wn_updatescroll(s.window, 0);
}

// The list on the screen as the mouse sees it.
pick_view view_of(const list_state &s) {
    pick_view v;
    const wn_window_record *win = wn_window(s.window);
    const wn_tile_record *t = wn_tile(s.window, 0);
    if (!win || !t) return v;
    const int b = wn_border_gap(*win);
    const wn_rect frame = wn_window_rect(s.window);
    v.frame_left = frame.left, v.frame_top = frame.top, v.frame_right = frame.right, v.frame_bottom = frame.bottom;
    const int r = win->y + t->row_offset;
    v.left = int16_t(win->x + 1 - b);
    v.right = int16_t(win->x + win->width + b);
    v.top = int16_t(r + 1 - b);
    v.bottom = int16_t(r + t->height + b);
    v.top_item = s.rows ? s.first : t->view_row;
    v.count = s.count;
    v.position = s.position;
    const int h = t->height;
    if (win->border != wn_border_none && (t->scroll_arrows == 2 || t->scroll_arrows == 3) && h > 1) {
        v.bar_col = int16_t(win->x + win->width + 1);
        v.up_row = int16_t(r + 1);
        v.down_row = int16_t(r + h);
        if ((t->scroll_tracks == 2 || t->scroll_tracks == 3) && h > 2) {
            v.track_top = int16_t(r + 2);
            v.track_bottom = int16_t(r + h - 1);
            v.thumb_row = int16_t(t->vthumb * (h - 3) + r + 2);
        }
    }
    return v;
}

enum class mouse_result { going_on, leave, choose };

// Takes the steps of a mouse event as its keys would: the bar moved, a tag
// toggled, Enter or Esc.
mouse_result take_steps(list_state &s, const std::vector<pick_step> &steps) {
    for (const pick_step &p : steps) {
        switch (p.act) {
            case pick_step::what::move_to: s.position = int16_t(std::clamp<int32_t>(p.item, 1, s.count)); break;
            case pick_step::what::choose: return mouse_result::choose;
            case pick_step::what::leave: return mouse_result::leave;
            case pick_step::what::up: act(s, action::up); break;
            case pick_step::what::down: act(s, action::down); break;
            case pick_step::what::page_up: act(s, action::page_up); break;
            case pick_step::what::page_down: act(s, action::page_down); break;
            case pick_step::what::toggle_tag: act(s, action::toggle_tag); break;
            case pick_step::what::tag:
                if (!is_tagged(s.position)) act(s, action::toggle_tag);
                break;
        }
        bring_into_range(s);
    }
    return mouse_result::going_on;
}

}  // namespace

int16_t pick_list(int16_t window, const pick_list_options &o) {
    const int16_t count = o.count;
    int16_t start = o.start;
    if (start <= 0) start = 1;
    if (start > count) start = count;
    if (count <= 0) return pick_empty;

    list_state s{window, count, start, 1, o.wrap, o.areas, o.area_count, nullptr, 0, 0, 0, {}};
    if (o.rows) {
        const wn_tile_record *t = wn_tile(window, 0);
        s.rows = o.rows;
        s.list_rows = std::max<int32_t>(o.rows->rows, count);
        s.shown_rows = t ? t->vs_rows : int16_t(1);
        s.written.assign(std::size_t(count) + 1, 0);
        show_view(s);  // the rows from the start on, so that the start has a row
    }
    vs_locatecur(window, 0, 1, vs_row(s, s.position));
    show_view(s);
    update_scroll(s);
    put_at(s, 1, pick_marker_colour, marker_text);
    if (o.clear) clear_tags();

    pick_mouse mouse;
    bool repeating = false;
    for (;;) {
        // A held scroll-bar arrow repeats while nothing else comes.
        const std::vector<pick_step> held = pick_mouse_repeat(mouse);
        uint16_t word = 0;
        if (held.empty()) {
            word = kb_getevent();
            repeating = false;
        } else {
            word = kb_getevent_within(repeating ? pick_repeat_next_ms : pick_repeat_first_ms);
            repeating = word == 0;
        }
        put_at(s, 1, pick_chosen_colour, " ");
        action a = action::up;
        bool known = false;
        if (word == 0 || word == key::mouse) {
            const mouse_result m =
                take_steps(s, word ? pick_mouse_steps(mouse, view_of(s), ms_event(), o.tagging, o.click_picks) : held);
            if (m == mouse_result::leave) return pick_escape;
            known = m == mouse_result::choose;
            a = action::choose;
        } else {
            for (const key_binding &k : key_table) {
                if (k.word != word) continue;
                known = flag_set(k.condition, o);
                a = k.act;
                break;
            }
        }
        if (known && act(s, a)) {
            if (a == action::leave) return pick_escape;
            if (a == action::close) return pick_deleted;
            put_at(s, 1, pick_chosen_colour, marker_text);
            return int16_t(s.position - 1);
        }
        bring_into_range(s);
        show_view(s);
        put_at(s, 1, pick_marker_colour, marker_text);
        vs_locatecur(window, 0, 2, vs_row(s, s.position));
        update_scroll(s);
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
