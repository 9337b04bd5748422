// Console texts shared by the batch list and interactive mode.
#pragma once

inline constexpr char banner_line[] = "Ambrel v1.0\n";
inline constexpr char config_missing_line[] = "Ambrel Error: Data File Config.dat not found.\n";
inline constexpr char dirs_missing_line[] = "Ambrel Error: Data File Dirs.dat not found.\n";
