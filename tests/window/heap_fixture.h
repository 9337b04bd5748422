// An allocator for the library's heap that counts live blocks and can be told
// to fail at the n-th request.
#pragma once

#include <cstdlib>
#include <set>

#include "window/memory.h"

struct counting_heap {
    static inline std::set<void *> live;
    static inline int requests = 0;
    static inline int fail_at = 0;  // 0: never

    static void *alloc(size_t n) {
        ++requests;
        if (fail_at && requests == fail_at) return nullptr;
        void *p = std::malloc(n);
        live.insert(p);
        return p;
    }
    static void release(void *p) {
        live.erase(p);
        std::free(p);
    }
    // Counts from now on; fails the n-th request (0: none).
    static void install(int fail = 0) {
        requests = 0;
        fail_at = fail;
        live.clear();
        wn_heap_alloc = alloc;
        wn_heap_release = release;
    }
    static void uninstall() {
        wn_heap_alloc = std::malloc;
        wn_heap_release = std::free;
    }
};
