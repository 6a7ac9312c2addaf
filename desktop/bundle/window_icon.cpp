// The 32 x 32 RGBA window icon compiled into the program.
#include "window_icon.h"

static_assert(orvex::config::icons::window_icon_rgba.size() == 32 * 32 * 4,
              "the window icon is 32x32 RGBA");
