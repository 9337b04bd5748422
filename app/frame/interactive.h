// Interactive mode: the start-up checks, the screen, the main loop, and
// giving the terminal back.
#pragma once

#include "app/bbsdata/records.h"

#include <cstdint>
#include <cstdio>

// Only more than this many free bytes let the run start.
constexpr std::uint64_t memory_required = 200000;

// The whole run; returns the exit status: 0 after the operator left the
// menu, 1 when a start-up check failed or dirs.dat was missing. Every
// message goes to console after the terminal has been given back.
int interactive_main(std::FILE *console = stdout);

// False, after printing the free memory and the error lines on console,
// when free_bytes is not more than memory_required.
bool enough_memory(std::uint64_t free_bytes, std::FILE *console);

// How the screen part of the run ended.
enum class run_end { left_menu, dirs_missing, no_memory };

// With the terminal (or the headless device) taken and the configuration
// read: clears the screen, sets up the window library and its background
// window, runs menu passes with the configuration until one ends the run,
// and shuts the screen down with the cursor switched on.
run_end run_main_loop(const config_record &config);
