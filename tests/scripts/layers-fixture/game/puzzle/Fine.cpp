// Downward includes only: nothing to report here.
#include "framework/core/Fine.h"

#include "platform/engine/Fine.h"

#include <fmt/format.h>
