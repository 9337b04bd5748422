#include "window/memory.h"

#include <cstdlib>

#include "window/device/device.h"

void *(*wn_heap_alloc)(size_t size) = std::malloc;
void (*wn_heap_release)(void *block) = std::free;

namespace {

// Shows a heap complaint at the top-left and waits for one key (an extended
// key is two console characters; both are taken).
void complain(const char *text) {
    v_setcurpos(0, 0);
    con_print(text);
    if (con_getch() == 0) con_getch();
}

}  // namespace

void *wn_malloc(uint16_t size) {
    void *block = wn_heap_alloc(size);
    if (!block) complain("Out of memory");
    return block;
}

int16_t wn_free(void *block) {
    if (!block) {
        complain("Attempted to free a null pointer");
        return 0;
    }
    wn_heap_release(block);
    return 0;
}
