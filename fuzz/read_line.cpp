// The line input fed any keys with any limit: it returns entered or
// cancelled, writes nothing into the destination when cancelled and at most
// the limit and a NUL when entered, keeps only characters the field takes,
// draws only on the field's row and leaves the cursor hidden.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/screen.h"

#include <cstring>
#include <memory>

#include "app/dialogs/read_line.h"
#include "window/device/headless.h"

AMBREL_FUZZ_TARGET(read_line) {
    fuzz_input in(data, size);
    const std::int16_t max_length = std::int16_t(in.u16());
    const std::uint8_t all = in.u8();
    const std::int16_t empty_means_all = all < 0x80 ? std::int16_t(all & 1) : std::int16_t(all << 8 | in.u8());
    const std::vector<uint16_t> keys = fuzz_keys(in);

    fuzz_open_screen();
    const int16_t prompt = wn_createw(1, 80, 2, 2, 1, 1, 1, 76, 0, wn_border_frame, nullptr, " Prompt ");
    wn_openw(prompt);
    headless_push_keys(keys);

    // Callers ask for 3 to 79 characters and give exactly max_length + 1
    // bytes, so a write past them is caught. Other lengths are brought into
    // 0..79 by the field; they get the whole work buffer's room.
    const bool in_range = max_length >= 3 && max_length <= read_line_buffer - 1;
    const int limit = max_length < 0 ? 0 : max_length > read_line_buffer - 1 ? read_line_buffer - 1 : max_length;
    const std::size_t room = in_range ? std::size_t(limit) + 1 : std::size_t(read_line_buffer);
    std::unique_ptr<char[]> dest(new char[room]);
    std::memset(dest.get(), 0x5A, room);
    int col0 = 0, row0 = 0;
    headless_cursor(&col0, &row0, nullptr);
    const std::string before(reinterpret_cast<const char *>(v_video_memory()), 4000);

    const int16_t got = read_line(dest.get(), max_length, empty_means_all);

    FUZZ_CHECK(got == read_line_entered || got == read_line_cancelled);
    if (got == read_line_cancelled) {
        for (std::size_t i = 0; i < room; ++i) FUZZ_CHECK(dest[i] == 0x5A);
    } else {
        const std::size_t n = strnlen(dest.get(), room);
        FUZZ_CHECK(n < room);
        const std::string text(dest.get(), n);
        if (text != "*.*" || empty_means_all != 1) {
            FUZZ_CHECK(n >= 1 && n <= std::size_t(limit));
            for (unsigned char c : text) FUZZ_CHECK(c >= 0x20 && c != 0x7F);
        }
    }
    bool visible = true;
    headless_cursor(nullptr, nullptr, &visible);
    FUZZ_CHECK(!visible);

    // Only the field's row changes, when the field fits on it without
    // carrying the cursor past the last column (which puts the typing on the
    // next row, as on the PC's console; callers ask for at most 60).
    const int field = 2;
    if (in_range && col0 + limit < v_max_cols && field + limit < v_max_cols) {
        const unsigned char *now = v_video_memory();
        for (int cell = 0; cell < v_max_cols * v_max_rows; ++cell) {
            const int row = cell / v_max_cols, col = cell % v_max_cols;
            const bool in_field = row == row0 && col >= std::min(col0, field) && col < std::max(col0, field) + limit;
            if (!in_field)
                FUZZ_CHECK(now[cell * 2] == static_cast<unsigned char>(before[std::size_t(cell) * 2]) &&
                           now[cell * 2 + 1] == static_cast<unsigned char>(before[std::size_t(cell) * 2 + 1]));
        }
    }
    wn_delw(prompt);
}
