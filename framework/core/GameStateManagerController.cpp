/*
 * Holds the rules for moving between game states, each of which passes through PRE_STATE, IN_STATE
 * and POST_STATE. StartStateChange notes the target and puts the old state into POST_STATE,
 * DoStateChange makes the target current in PRE_STATE, and EndStateChange moves it to IN_STATE.
 * All of it lives in the model; nothing here notifies listeners.
 */
#include "framework/core/GameStateManagerController.h"

#include "platform/content/Registration.h"

namespace Tovanel::Framework {
const char* GameStateName(GameState state) {
    switch (state) {
    case GameState::NONE: return "NONE";
    case GameState::START_MENU: return "START_MENU";
    case GameState::MAIN_PHASE: return "MAIN_PHASE";
    case GameState::PAUSE: return "PAUSE";
    case GameState::GAME_OVER: return "GAME_OVER";
    case GameState::GAME_WON: return "GAME_WON";
    case GameState::LEVEL_CLEARED: return "LEVEL_CLEARED";
    case GameState::STORY_SCREEN: return "STORY_SCREEN";
    case GameState::CREDITS: return "CREDITS";
    case GameState::LEVEL_SELECTION: return "LEVEL_SELECTION";
    }
    return "?";
}

const char* StateLoopName(StateLoop loop) {
    switch (loop) {
    case StateLoop::NONE: return "NONE";
    case StateLoop::PRE_STATE: return "PRE_STATE";
    case StateLoop::IN_STATE: return "IN_STATE";
    case StateLoop::POST_STATE: return "POST_STATE";
    }
    return "?";
}

// Refused during PRE_STATE and POST_STATE, so a change under way cannot have its target
// overwritten; callers learn this from the false result.
bool GameStateManagerController::StartStateChange(GameState newState) {
    GameStateManagerModel& m = *Model();
    if (m.CurrentStateLoop != StateLoop::NONE && m.CurrentStateLoop != StateLoop::IN_STATE) return false;
    m.NextGameState = newState;
    m.CurrentStateLoop = StateLoop::POST_STATE;
    return true;
}

void GameStateManagerController::DoStateChange() {
    GameStateManagerModel& m = *Model();
    m.CurrentGameState = m.NextGameState;
    m.NextGameState = GameState::NONE;
    m.CurrentStateLoop = StateLoop::PRE_STATE;
    // Each state starts without an external finisher, so RegisterExternalFinisher must come after
    // this call.
    m.SomebodyWillEndPreState = false;
}

bool GameStateManagerController::EndStateChange() {
    GameStateManagerModel& m = *Model();
    if (m.CurrentStateLoop != StateLoop::PRE_STATE) return false;
    m.CurrentStateLoop = StateLoop::IN_STATE;
    return true;
}

// True means the preparation waits for someone else to end it, as a scene load does.
bool GameStateManagerController::CheckForExternalFinisher() const {
    const GameStateManagerModel& m = *Model();
    return m.CurrentStateLoop == StateLoop::PRE_STATE && m.SomebodyWillEndPreState;
}

void GameStateManagerController::RegisterExternalFinisher() { Model()->SomebodyWillEndPreState = true; }

} // namespace Tovanel::Framework
