// Process environment, current directory, free memory and the clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// An environment variable, or nothing when it is not set.
std::optional<std::string> pf_getenv(const char *name);

// The current directory as a host path ("" when it cannot be read).
std::string pf_get_cwd();

// Makes the directory a BBS path names current. False when it cannot.
bool pf_set_cwd(std::string_view bbs_path);

// Makes a host directory current, as it is named (no BBS path rules). False,
// with errno set, when it cannot.
bool pf_set_host_cwd(const std::string &host_dir);

// A host path made absolute against the current directory ("-" and paths
// already absolute unchanged; the path itself when the directory is unknown).
std::string pf_absolute_host_path(const std::string &host_path);

// What the system can still give this process, in bytes: the kernel's
// MemAvailable, further bounded by the process's address-space and data
// limits when those are set.
std::uint64_t pf_free_memory();

// True when standard error is a terminal (progress is drawn only there).
bool pf_stderr_is_terminal();

// Makes a write beyond the file-size limit (RLIMIT_FSIZE) fail with EFBIG,
// as a full disk does, instead of ending the process with SIGXFSZ. Called
// once at start, in both modes; child programs get the default back.
void pf_ignore_file_size_signal();

// Has the C library read the local time zone once: with TZ unset it looks at
// /etc/localtime again at every local-time conversion, under a lock that
// threads reading many archives at once queue on. TZ is set to what an
// unset TZ means (":/etc/localtime"), so the zone stays the system's, also
// for child programs. A TZ that is set is left as it is.
void pf_read_time_zone_once();

// The calendar clock: seconds since 1970-01-01 00:00 UTC, cut to 32 bits.
std::uint32_t pf_clock_seconds();

struct pf_date {
    int year;   // e.g. 1996
    int month;  // 1..12
    int day;    // 1..31
};

// The local calendar date of a clock value, and today's.
pf_date pf_local_date_of(std::uint32_t clock_seconds);
pf_date pf_local_date();

// This process's id, and whether a process of that id is running.
int pf_process_id();
// The account the process acts as (its effective user id).
unsigned pf_effective_user();
bool pf_process_running(int pid);
