#pragma once

#include "framework/core/BaseController.h"
#include "framework/core/GameStateManagerModel.h"

namespace Tovanel::Framework {

/// Decides the transitions of the game-state machine on its model.
class GameStateManagerController : public BaseController<GameStateManagerModel> {
public:
    /// Accepts a request only in phase NONE or IN_STATE: the next state is noted and the machine
    /// enters POST_STATE. False (and nothing changed) otherwise.
    [[nodiscard]] bool StartStateChange(GameState newState);
    /// Enters the requested state in PRE_STATE and clears the finisher declaration.
    void DoStateChange();
    /// PRE_STATE becomes IN_STATE; false in any other phase.
    [[nodiscard]] bool EndStateChange();
    /// True exactly when in PRE_STATE with a declared outside finisher.
    [[nodiscard]] bool CheckForExternalFinisher() const;
    /// Declares an outside finisher (in any phase; the next change clears it).
    void RegisterExternalFinisher();
};

} // namespace Tovanel::Framework
