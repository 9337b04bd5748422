// The viewer over a text of any bytes (a report, or what an archiver
// printed), browsed with any keys, in each of its three places: it uses the
// window library only as it may and leaves no window behind.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/screen.h"

#include <cstdio>

#include "app/fileops/viewer.h"
#include "window/device/headless.h"

AMBREL_FUZZ_TARGET(viewer) {
    fuzz_input in(data, size);
    const std::int16_t kind = std::int16_t(in.u8() % 5);  // 1..3 are the viewer's kinds
    const std::string text = in.bytes(in.u16());
    const std::vector<uint16_t> keys = fuzz_keys(in);

    std::FILE *stream = std::tmpfile();
    FUZZ_CHECK(stream != nullptr);
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
    fuzz_open_screen();
    headless_push_keys(keys);
    show_text_file(stream, kind);
    std::fclose(stream);
    FUZZ_CHECK(fuzz_windows_in_table() == 0);
}
