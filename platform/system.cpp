/*
 * Wraps process and system calls for the rest of the program: environment, current directory, free
 * memory, clock, user and process ids. Most functions are thin and keep no state here, though the
 * directory and time zone calls change the whole process. The free memory figure takes the most
 * work: the helpers read /proc into stack buffers, and pf_free_memory returns the smallest of what
 * the system has available and what each resource limit leaves. Only pf_set_cwd goes through the
 * BBS path resolver; the other directory functions take host paths as they are.
 */
#include "platform/system.h"

#include "platform/path.h"
#include "platform/write_gate.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

std::optional<std::string> pf_getenv(const char *name) {
    const char *value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

std::string pf_get_cwd() {
    std::string buf(4096, '\0');
    if (!::getcwd(buf.data(), buf.size())) return std::string();
    buf.resize(std::strlen(buf.c_str()));
    return buf;
}

void pf_ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }

void pf_read_time_zone_once() {
    // setenv must not run while other threads use the environment, so this belongs before any
    // thread starts.
    if (!std::getenv("TZ")) ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
}

bool pf_set_host_cwd(const std::string &host_dir) { return ::chdir(host_dir.c_str()) == 0; }

std::string pf_absolute_host_path(const std::string &host_path) {
    if (host_path.empty() || host_path == "-" || host_path.front() == '/') return host_path;
    const std::string cwd = pf_get_cwd();
    return cwd.empty() ? host_path : cwd + "/" + host_path;
}

bool pf_set_cwd(std::string_view bbs_path) {
    auto host = pf_resolve_path(bbs_path);
    // A path that resolves to nothing gives false without a chdir, and errno is then not set here.
    return host && ::chdir(host->c_str()) == 0;
}

namespace {

// Reads a small file of /proc into buf as a NUL-terminated text, without
// allocating: the memory check runs before anything else and must work when
// there is almost no memory left. False when it cannot be read.
bool read_proc_file(const char *path, char *buf, std::size_t size) {
    const int fd = pf_disk_open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::size_t len = 0;
    // One byte stays free for the closing NUL; a longer file is cut off there.
    while (len + 1 < size) {
        const ssize_t n = ::read(fd, buf + len, size - 1 - len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        len += static_cast<std::size_t>(n);
    }
    ::close(fd);
    buf[len] = '\0';
    return len > 0;
}

std::uint64_t mem_available() {
    char text[4096];
    if (read_proc_file("/proc/meminfo", text, sizeof text)) {
        if (const char *line = std::strstr(text, "MemAvailable:")) {
            unsigned long long kb = 0;
            if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) return kb * 1024ULL;
        }
    }
    // Without a MemAvailable line, the free physical pages are counted instead; 0 means neither
    // source gave a figure.
    long pages = ::sysconf(_SC_AVPHYS_PAGES), page = ::sysconf(_SC_PAGESIZE);
    return (pages > 0 && page > 0) ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page) : 0;
}

// Bytes of the address space and of the data segment in use now. False when
// they cannot be read.
bool process_usage(std::uint64_t &vm, std::uint64_t &data) {
    vm = data = 0;
    char text[256];
    if (!read_proc_file("/proc/self/statm", text, sizeof text)) return false;
    unsigned long long size = 0, resident = 0, shared = 0, code = 0, lib = 0, dat = 0;
    if (std::sscanf(text, "%llu %llu %llu %llu %llu %llu", &size, &resident, &shared, &code, &lib, &dat) != 6)
        return false;
    // statm counts in pages: with 4096-byte pages, a size of 1000 becomes 4096000 bytes.
    auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    vm = size * page;
    data = dat * page;
    return true;
}

std::uint64_t limit_room(int resource, std::uint64_t used) {
    struct rlimit rl;
    // UINT64_MAX stands for no limit, so it never lowers the minimum taken in pf_free_memory.
    if (::getrlimit(resource, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
    // The difference is unsigned and would wrap: a limit of 100 with 120 used must give 0.
    return rl.rlim_cur > used ? rl.rlim_cur - used : 0;
}

}  // namespace

std::uint64_t pf_free_memory() {
    std::uint64_t vm, data;
    std::uint64_t room = mem_available();
    // Under a limit whose use cannot be read, nothing is known to be free.
    const bool limited = limit_room(RLIMIT_AS, 0) != UINT64_MAX || limit_room(RLIMIT_DATA, 0) != UINT64_MAX;
    // process_usage stays the first operand, since it also fills vm and data, which are read below
    // even when no limit is set.
    if (!process_usage(vm, data) && limited) return 0;
    std::uint64_t as_room = limit_room(RLIMIT_AS, vm), data_room = limit_room(RLIMIT_DATA, data);
    if (as_room < room) room = as_room;
    if (data_room < room) room = data_room;
    return room;
}

bool pf_stderr_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

std::uint32_t pf_clock_seconds() { return static_cast<std::uint32_t>(std::time(nullptr)); }

pf_date pf_local_date_of(std::uint32_t clock_seconds) {
    std::time_t t = static_cast<std::time_t>(clock_seconds);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0, so 96 and 0 become 1996 and 1.
    return pf_date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

pf_date pf_local_date() { return pf_local_date_of(pf_clock_seconds()); }

int pf_process_id() { return static_cast<int>(::getpid()); }

unsigned pf_effective_user() { return static_cast<unsigned>(::geteuid()); }

// Signal 0 only tests for existence, and EPERM means the process exists under another account. Ids
// of 0 or below would address process groups, so they are refused first.
bool pf_process_running(int pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }
