// Spreading independent pieces of work over a few threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

// Calls work(0..n-1), spread over up to eight threads when there is enough
// of it (at least min_per_thread pieces for each thread past the first);
// returns when every call has returned.
template <class Work> void for_each_on_threads(std::size_t n, Work work, std::size_t min_per_thread = 16) {
    const std::size_t threads =
        std::min<std::size_t>({8, std::max(1u, std::thread::hardware_concurrency()), n / min_per_thread + 1});
    if (threads <= 1) {
        for (std::size_t i = 0; i < n; ++i) work(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (std::size_t i; (i = next.fetch_add(1)) < n;) work(i);
        });
    for (std::thread &t : pool) t.join();
}
