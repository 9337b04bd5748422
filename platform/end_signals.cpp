#include "platform/end_signals.h"

#include "platform/child.h"
#include "platform/temp_files.h"

#include <csignal>
#include <cstring>

namespace {

constexpr int end_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

void on_end(int sig) {
    pf_end_running_child();
    pf_temp_remove_all();
    // Then the end the signal would have given: its default action.
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

}  // namespace

void pf_clean_up_on_end_signals() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_end;
    // A second end signal waits until the first one's cleaning is done.
    sigemptyset(&sa.sa_mask);
    for (int sig : end_signals) sigaddset(&sa.sa_mask, sig);
    sa.sa_flags = SA_RESTART;
    for (int sig : end_signals) sigaction(sig, &sa, nullptr);
}
