// The library's heap: blocks of up to 65,535 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// Where blocks come from; replaceable so that exhausted memory can be
// exercised. Default: the C heap.
extern void *(*wn_heap_alloc)(size_t size);
extern void (*wn_heap_release)(void *block);

// A block of size bytes, or null after showing "Out of memory" and waiting
// for a key.
void *wn_malloc(uint16_t size);
// Releases a block; a null pointer shows "Attempted to free a null pointer"
// and waits for a key. Returns 0.
int16_t wn_free(void *block);
