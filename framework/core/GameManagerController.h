#pragma once

#include "framework/core/BaseController.h"
#include "framework/core/GameManagerModel.h"

namespace Tovanel::Framework {

/// Controller of the game manager; the manager's decisions need nothing beyond the base.
class GameManagerController : public BaseController<GameManagerModel> {};

} // namespace Tovanel::Framework
