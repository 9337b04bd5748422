// The master file list written from the command line, without any screen.
#pragma once

#include <cstdio>
#include <string_view>

// Loads CONFIG.DAT and dirs.dat, prints the banner and progress line on
// `console`, and writes the list for the level to the list path. Returns the
// exit status: 0 when the list was written, 1 when it could not be (a data
// file missing, the list file not created or not written completely), each
// failure with its "Ambrel Error: " line on `console`.
int master_list_batch(std::string_view level_text, int level, std::string_view list_path, std::FILE *console);
