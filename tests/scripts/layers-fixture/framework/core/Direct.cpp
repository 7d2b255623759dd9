// A framework file that uses SDL directly instead of through the platform.
#include "platform/engine/Fine.h"

#include <SDL.h>
