// There is no mouse driver on a terminal: the detection finds none, and as
// nothing is present no mouse service is ever carried out.
#include "window/device/device.h"

int16_t ms_init() { return 0; }

void ms_textcur(int16_t, int16_t, int16_t) {}
