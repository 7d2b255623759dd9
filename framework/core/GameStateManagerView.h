#pragma once

#include "framework/core/BaseNonMonoView.h"
#include "framework/core/Event.h"
#include "framework/core/GameStateManagerController.h"
#include "framework/core/GameStateManagerModel.h"

#include "platform/engine/Routine.h"

#include <memory>

namespace Tovanel::Framework {

/// The game-state machine's facade. A change is announced in three phases on the static event
/// OnGameStateChanged: the old state's POST_STATE, the new state's PRE_STATE, and the new
/// state's IN_STATE at the end of that frame, or when a declared outside finisher calls
/// EndPreState. Requests made while a change is in progress are dropped without a trace.
/// The end-of-frame check and the optional wait run on the frame dispatcher.
class GameStateManagerView final : public BaseNonMonoView<GameStateManagerModel, GameStateManagerController> {
public:
    /// Announcements: (sender = the machine, (state, phase)). Handlers run inside the
    /// announcing call.
    static Event<const void*, const GameStateEventArgs&> OnGameStateChanged;

    GameStateManagerView();
    ~GameStateManagerView() override;

    [[nodiscard]] GameState CurrentGameState() const { return Model().CurrentGameState; }
    /// The machine's state record, read-only.
    [[nodiscard]] const GameStateManagerModel& State() const { return Model(); }

    /// Requests a change to newState. With waitForThis, the new state is entered only when that
    /// routine has ended. Refused silently while a change is in progress.
    void StartStateChange(GameState newState, Platform::Routine waitForThis = {});
    /// Ends the preparation: PRE_STATE becomes IN_STATE and is announced; otherwise nothing.
    void EndPreState();
    /// Declares that the caller will end the current preparation itself.
    void RegisterExternalFinisher();

private:
    void CallStateEvent();
    void EndPostState();
    static Platform::Routine WaitForStateStartAnswer();
    void CheckForExternalFinisher();
    /// Runs routine, then step, on the dispatcher (or the engine's scheduler when there is none).
    void RunThenCall(Platform::Routine routine, void (GameStateManagerView::*step)());

    // Callbacks waiting on the dispatcher check this so that they never reach a dead machine.
    std::shared_ptr<GameStateManagerView*> self;
};

} // namespace Tovanel::Framework
