#pragma once

namespace Tovanel::Framework {

/// Base of the long-lived services the game manager creates in its fixed start-up order and
/// holds for the whole run (localization, input, particles, aspect). The manager hands a
/// service out only as its own type (GameManagerView::Service<T>), never as an untyped pointer.
class GameService {
public:
    virtual ~GameService() = default;
};

} // namespace Tovanel::Framework
