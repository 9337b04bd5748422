// The one stylesheet and the one script written beside the pages. Nothing
// else is loaded: the pages' content policy allows only these two.
#pragma once

#include <string_view>

inline constexpr std::string_view stylesheet_name = "ambrel.css";
inline constexpr std::string_view script_name = "ambrel.js";

std::string_view stylesheet_text();
std::string_view script_text();
