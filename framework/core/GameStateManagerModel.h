#pragma once

#include "framework/core/BaseModel.h"
#include "framework/core/EventArgs.h"

#include <cstdint>

namespace Tovanel::Framework {

/// The state of the game-state machine.
class GameStateManagerModel : public BaseModel {
public:
    /// The states of the game.
    enum class GameState : std::int32_t {
        NONE = 0,
        START_MENU = 1,
        MAIN_PHASE = 2,
        PAUSE = 3,
        GAME_OVER = 4,
        GAME_WON = 5,
        LEVEL_CLEARED = 6,
        STORY_SCREEN = 7,
        CREDITS = 8,
        LEVEL_SELECTION = 9,
    };
    /// The phase of the current state.
    enum class StateLoop : std::int32_t {
        NONE = 0,
        PRE_STATE = 1,
        IN_STATE = 2,
        POST_STATE = 3,
    };

    StateLoop CurrentStateLoop = StateLoop::NONE;
    /// During POST_STATE still the state being left.
    GameState CurrentGameState = GameState::NONE;
    /// The requested state while in POST_STATE; NONE otherwise.
    GameState NextGameState = GameState::NONE;
    /// An outside finisher has declared that it will end the current PRE_STATE.
    bool SomebodyWillEndPreState = false;
};

using GameState = GameStateManagerModel::GameState;
using StateLoop = GameStateManagerModel::StateLoop;
/// Payload of the game-state event: (state, phase).
using GameStateEventArgs = EventArgs<GameState, StateLoop>;

/// The enumerator's name ("MAIN_PHASE"); "?" for a value outside the enumeration.
[[nodiscard]] const char* GameStateName(GameState state);
[[nodiscard]] const char* StateLoopName(StateLoop loop);

} // namespace Tovanel::Framework
