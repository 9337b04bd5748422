// The window library: overlapping framed windows over virtual screens.
#pragma once

#include "window/compose.h"
#include "window/errors.h"
#include "window/memory.h"
#include "window/model.h"
#include "window/text.h"
#include "window/text_tail.h"
#include "window/tile.h"
#include "window/visibility.h"
#include "window/device/device.h"
