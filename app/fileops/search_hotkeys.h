// The pick list's hot keys D, N, S, F and V, bound to the operations that
// answer them.
#pragma once

// Fills in the pick list's hot-key table; the program calls it once before
// the first list is shown.
void install_hotkeys();
