/*
 * Polls once per update until the wait is over and the game state matches, then builds the pages,
 * offers them to the game manager and stops polling. OpenTutorial is public and does not check the
 * time or state itself, so a direct call opens the pages at once and also ends the polling.
 */
#include "game/screens/ShowTutorial.h"

#include "game/screens/TutorialUI.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/services/Log.h"

#include <algorithm>

namespace Tovanel::ILVO {

namespace {
using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
} // namespace

void ShowTutorial::Describe(Platform::Fields<ShowTutorial>& f) {
    f.Field("tutorialLocs", &ShowTutorial::tutorialLocs)
        .Field("tutorialSprites", &ShowTutorial::tutorialSprites)
        .Field("waitTime", &ShowTutorial::waitTime)
        .Field("showInState", &ShowTutorial::showInState)
        .Field("opensItself", &ShowTutorial::opensItself);
}

void ShowTutorial::Awake() {
    showTime = GetEngine().GetTime().TimeSeconds() + waitTime;
    RegisterUpdate();
}

void ShowTutorial::OnUpdate() {
    if (!(GetEngine().GetTime().TimeSeconds() > showTime)) return;
    GameManagerView* manager = GameManagerView::Instance();
    // Without a manager or state manager the state counts as NONE, so STORY and GAME triggers keep
    // waiting.
    const GameState state =
        manager && manager->GameStateManager() ? manager->GameStateManager()->CurrentGameState() : GameState::NONE;
    if (showInState == ShowInState::ALL || (showInState == ShowInState::GAME && state == GameState::MAIN_PHASE) ||
        (showInState == ShowInState::STORY && state == GameState::STORY_SCREEN)) {
        OpenTutorial();
    }
}

void ShowTutorial::OpenTutorial() {
    // Pages need both halves: three keys with two pictures give two pages, and the extra key is
    // dropped.
    const std::size_t n = std::min(tutorialLocs.size(), tutorialSprites.size());
    std::vector<GameManagerView::TutorialPage> pages;
    pages.reserve(n);
    for (std::size_t i = 0; i < n; ++i) pages.emplace_back(tutorialLocs[i], tutorialSprites[i]);
    if (pages.empty()) {
        // A screen without pages would have nothing to show and no way to close.
        Platform::Log::Error("Tutorial trigger " + Name() + " has no pages: it needs a key and a picture for each");
    } else if (GameManagerView* manager = GameManagerView::Instance()) {
        // The screen is asked to open itself only after the manager has accepted the pages.
        if (manager->OpenTutorial(std::move(pages)) && opensItself) {
            if (TutorialUI* screen = GetEngine().FindObjectOfType<TutorialUI>()) (void)screen->OpenIfNew();
        }
    }
    // Reached on every path, even with no pages or no manager, so a failed attempt is not repeated
    // each frame.
    fired = true;
    UnregisterUpdate();
}

} // namespace Tovanel::ILVO
