// A framework file that uses SDL directly instead of through the platform.
#include <SDL.h>
#include "platform/engine/Fine.h"
