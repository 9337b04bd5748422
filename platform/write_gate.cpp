#include "platform/write_gate.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {
unsigned long change_count = 0;

#ifdef AMBREL_CRASH_INJECT
unsigned long crash_at() {
    static const unsigned long at = [] {
        const char *text = std::getenv("AMBREL_CRASH_AT");
        return text ? std::strtoul(text, nullptr, 10) : 0UL;
    }();
    return at;
}
#endif
}  // namespace

void pf_change_point() {
#ifdef AMBREL_CRASH_INJECT
    ++change_count;
    if (crash_at() != 0 && change_count >= crash_at()) {
        // Die as a power cut would: no flushing, no handlers, no cleanup.
        std::signal(SIGKILL, SIG_DFL);
        ::kill(::getpid(), SIGKILL);
        ::_exit(137);
    }
#endif
}

unsigned long pf_change_count() { return change_count; }

bool pf_write_all(int fd, const void *data, std::size_t n) {
    pf_change_point();
    const char *p = static_cast<const char *>(data);
    while (n > 0) {
        ssize_t done = ::write(fd, p, n);
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}
