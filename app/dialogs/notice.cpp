/*
 * Centres one-line notices for the message box and polls the console for a key.
 */
#include "app/dialogs/notice.h"

#include "app/dialogs/message_box.h"
#include "window/window.h"

namespace {
constexpr std::size_t box_columns = 78;
}

std::string notice_text(std::string_view line) {
    std::string text = "\n\n\n";
    // Ten characters get (78 - 10) / 2 = 34 spaces; the test keeps the unsigned subtraction from
    // wrapping.
    if (line.size() < box_columns) text.append((box_columns - line.size()) / 2, ' ');
    text += line;
    return text;
}

void show_notice(std::string_view line) { message_box(any_key_title, notice_text(line).c_str()); }

bool interrupt_key_pressed() {
    if (!con_kbhit()) return false;
    if (con_getch() == 0) con_getch();
    return true;
}
