/*
 * Drives a state change through its phases as a chain of steps: an accepted request is announced
 * as POST_STATE, EndPostState enters the new state and announces PRE_STATE, and an end-of-frame
 * check moves on to IN_STATE unless an outside finisher is declared. At each step the controller
 * changes the model first, and CallStateEvent then broadcasts what the model holds. Steps that
 * must wait go through RunThenCall, which reaches the machine only through the shared self
 * pointer.
 */
#include "framework/core/GameStateManagerView.h"

#include "framework/core/TimeMaster.h"

#include "platform/engine/Engine.h"
#include "platform/services/Log.h"

#include <string>

namespace Tovanel::Framework {

Event<const void*, const GameStateEventArgs&> GameStateManagerView::OnGameStateChanged;

GameStateManagerView::GameStateManagerView() : self(std::make_shared<GameStateManagerView*>(this)) {}

// Clears the shared slot before the members go, so a callback that can still lock it finds no
// machine.
GameStateManagerView::~GameStateManagerView() { *self = nullptr; }

void GameStateManagerView::StartStateChange(GameState newState, Platform::Routine waitForThis) {
    if (!Controller().StartStateChange(newState)) return;
    CallStateEvent();
    // Without a routine the first two announcements happen inside this call: from MAIN_PHASE to
    // PAUSE, handlers see (MAIN_PHASE, POST_STATE), then (PAUSE, PRE_STATE), and (PAUSE, IN_STATE)
    // follows at the end of the frame.
    if (!waitForThis.IsValid()) {
        EndPostState();
        return;
    }
    RunThenCall(std::move(waitForThis), &GameStateManagerView::EndPostState);
}

void GameStateManagerView::EndPostState() {
    Controller().DoStateChange();
    // Armed before the announcement, so that PRE_STATE handlers (and the requester, once the
    // request returns) can still declare themselves finisher before the frame ends.
    RunThenCall(WaitForStateStartAnswer(), &GameStateManagerView::CheckForExternalFinisher);
    CallStateEvent();
}

void GameStateManagerView::CheckForExternalFinisher() {
    // If the finisher has already called EndPreState, the phase is IN_STATE and this test reads
    // false too; EndStateChange then refuses, so IN_STATE is not announced twice.
    if (!Controller().CheckForExternalFinisher()) EndPreState();
}

void GameStateManagerView::EndPreState() {
    if (Controller().EndStateChange()) CallStateEvent();
}

void GameStateManagerView::RegisterExternalFinisher() { Controller().RegisterExternalFinisher(); }

void GameStateManagerView::CallStateEvent() {
    const GameStateManagerModel& m = Model();
    Platform::Log::Info(std::string("Changing Gamestate to '") + GameStateName(m.CurrentGameState) + "'/'" +
                        StateLoopName(m.CurrentStateLoop) + "'");
    if (OnGameStateChanged.HasHandlers()) {
        const GameStateEventArgs args(m.CurrentGameState, m.CurrentStateLoop);
        OnGameStateChanged.Raise(this, args);
    }
}

Platform::Routine GameStateManagerView::WaitForStateStartAnswer() { co_await Platform::EndOfFrame{}; }

void GameStateManagerView::RunThenCall(Platform::Routine routine, void (GameStateManagerView::*step)()) {
    std::weak_ptr<GameStateManagerView*> alive = self;
    auto callback = [alive, step] {
        if (auto machine = alive.lock(); machine && *machine) ((*machine)->*step)();
    };
    if (TimeMaster* dispatcher = TimeMaster::Instance()) {
        dispatcher->RunCoroutine(std::move(routine), std::move(callback));
        return;
    }
    // No dispatcher: keep the machine moving on the engine's scheduler rather than stall it.
    Platform::Log::Warning("No TimeMaster in the scene: the game-state machine runs its waits on the engine");
    // The lambda captures nothing on purpose: parameters are kept in the coroutine's own frame,
    // while captures would die with the lambda object when this function returns.
    auto wrapper = [](Platform::Routine r, std::function<void()> cb) -> Platform::Routine {
        co_await std::move(r);
        cb();
    };
    Platform::Engine::Current().Routines().Start(wrapper(std::move(routine), std::move(callback)));
}

} // namespace Tovanel::Framework
