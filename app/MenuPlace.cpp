/*
 * Reads the menu's live objects into a small value and later replays that value on whatever menu
 * objects the engine then finds. Panels are kept as the button methods that open them and the
 * close-up as a level index, so nothing in the value points into a scene that is being replaced.
 * Either screen may be absent, and its part is then skipped.
 */
#include "app/MenuPlace.h"

#include "game/levels/LevelContainer.h"
#include "game/screens/LevelSelectionScreen.h"
#include "game/screens/MainMenuScreen.h"

#include "framework/core/PrefabManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

#include <utility>

namespace Tovanel::ILVO::App {
namespace {

using Platform::Handle;
using Platform::Transform;
using UI::LevelSelectionScreen;

// The main menu's panels with the buttons that open them, the one opened from another after it.
struct Panel {
    Handle<Transform> MainMenuScreen::*handle;
    void (MainMenuScreen::*open)();
};
// The order matters: Take walks this table and GiveTo presses in the order recorded, so settings
// and comfort both open come back as settings, then comfort.
constexpr Panel kPanels[] = {
    {&MainMenuScreen::settingsPanel, &MainMenuScreen::ButtonSettings},
    {&MainMenuScreen::comfortPanel, &MainMenuScreen::ButtonComfortPanel},
    {&MainMenuScreen::resetPanel, &MainMenuScreen::ButtonResetPanel},
    {&MainMenuScreen::debugPanel, &MainMenuScreen::ButtonDebug},
};

bool IsOpen(const Handle<Transform>& panel) {
    const Transform* t = panel.Get();
    return t && t->GetGameObject().IsActiveSelf();
}

// Matches the record's own levelIndex, not its position in the catalogue; the first match wins,
// and null means no registry, no catalogue or no such level.
std::shared_ptr<LevelContainer> CatalogueLevel(int levelIndex) {
    const Framework::PrefabManager* registry = Framework::PrefabManager::Instance();
    if (!registry || !registry->allLevelsObject) return nullptr;
    const Framework::ILevelCatalogue& catalogue = *registry->allLevelsObject;
    for (int i = 0; i < catalogue.LevelCount(); ++i) {
        auto level = std::dynamic_pointer_cast<LevelContainer>(catalogue.LevelAt(i));
        if (level && level->levelIndex == levelIndex) return level;
    }
    return nullptr;
}

} // namespace

MenuPlace MenuPlace::Take(const Platform::Engine& engine) {
    MenuPlace place;
    if (auto* menu = engine.FindObjectOfType<MainMenuScreen>()) {
        for (const Panel& panel : kPanels) {
            if (IsOpen(menu->*panel.handle)) place.openPanels_.push_back(panel.open);
        }
    }
    if (auto* collection = engine.FindObjectOfType<LevelSelectionScreen>()) {
        if (Platform::ScrollRect* scroll = collection->myScrollRect.Get()) {
            place.scroll_ = scroll->VerticalNormalizedPosition();
        }
        const Platform::GameObject* closeup = collection->startLevelPanel.Get();
        // A selected card counts only while its panel is active, so a selection without an open
        // close-up is not restored.
        if (closeup && closeup->IsActiveSelf() && collection->currentlySelectedCard) {
            place.closeupLevel_ = collection->currentlySelectedCard->levelIndex;
        }
    }
    return place;
}

void MenuPlace::GiveTo(const Platform::Engine& engine) const {
    if (auto* menu = engine.FindObjectOfType<MainMenuScreen>()) {
        for (PanelButton open : openPanels_) (menu->*open)();
    }
    auto* collection = engine.FindObjectOfType<LevelSelectionScreen>();
    if (!collection) return;
    // An empty scroll_ means no position was read, which differs from a recorded 0.0; the new
    // screen then keeps its own position.
    if (Platform::ScrollRect* scroll = collection->myScrollRect.Get(); scroll && scroll_) {
        scroll->SetVerticalNormalizedPosition(*scroll_);
    }
    if (closeupLevel_) {
        if (std::shared_ptr<LevelContainer> level = CatalogueLevel(*closeupLevel_)) {
            collection->RequestLevelStart(std::move(level));
        }
    }
}

} // namespace Tovanel::ILVO::App
