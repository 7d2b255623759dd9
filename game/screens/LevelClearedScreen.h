#pragma once

#include "framework/core/UIScreen.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Text.h"

namespace Tovanel::ILVO {

/// Shown after a level is cleared (its activeState is LEVEL_CLEARED): the cleared level's number
/// and translated name, a button on to the next level (or the end of the game after the last
/// one) and one back to the start menu. The note that a card joined the collection shows only
/// for levels that have a card (not for the tutorial).
class LevelClearedScreen final : public Framework::UIScreen {
public:
    Platform::Handle<Platform::Text> levelNumberText;
    Platform::Handle<Platform::Text> levelNameText;
    Platform::Handle<Platform::GameObject> cardAddedNote;

    /// Tears the level down and continues with the next one.
    void ButtonNext();
    void ButtonMainMenu();
    /// Escape leaves for the start menu.
    bool ButtonBack() override;

    void OnEnable() override;

    static void Describe(Platform::Fields<LevelClearedScreen>& f);
};

} // namespace Tovanel::ILVO
