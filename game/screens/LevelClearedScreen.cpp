#include "game/screens/LevelClearedScreen.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/PrefabManager.h"
#include "framework/localization/LocalizationManager.h"

#include "platform/content/Registration.h"

#include <string>

namespace Tovanel::ILVO {
void LevelClearedScreen::Describe(Platform::Fields<LevelClearedScreen>& f) {
    f.Base<Framework::UIScreen>()
        .Field("levelNumberText", &LevelClearedScreen::levelNumberText)
        .Field("levelNameText", &LevelClearedScreen::levelNameText)
        .Field("cardAddedNote", &LevelClearedScreen::cardAddedNote)
        .Method("ButtonNext", &LevelClearedScreen::ButtonNext)
        .Method("ButtonMainMenu", &LevelClearedScreen::ButtonMainMenu);
}

void LevelClearedScreen::OnEnable() {
    Framework::UIScreen::OnEnable();
    auto* manager = Framework::GameManagerView::Instance();
    const auto& last = manager ? manager->LastLevel() : nullptr;
    const std::string number = std::to_string(last ? last->LevelIndex() : 0);
    auto* localization = Framework::LocalizationManager::Current();
    const auto bold = Framework::LocalizationManager::CurrentFont(true);
    // The number is drawn in the title face too (the screen's texts carry no font of their own).
    for (auto* text : {levelNumberText.Get(), levelNameText.Get()}) {
        if (text && bold) text->SetFont(bold);
    }
    if (Platform::Text* text = levelNumberText.Get()) text->SetText(number);
    // The tutorial has no card of its own: nothing joins the collection when it is cleared.
    if (Platform::GameObject* note = cardAddedNote.Get()) {
        const auto* registry = Framework::PrefabManager::Instance();
        const auto& catalogue = registry ? registry->allLevelsObject : nullptr;
        const bool tutorial = last && catalogue && catalogue->Tutorial() == last;
        note->SetActive(!tutorial);
    }
    if (Platform::Text* text = levelNameText.Get()) {
        const std::string key = Framework::PrefabManager::LevelNameLoc() + number;
        text->SetText(localization ? localization->GetTranslation(key) : key);
    }
}

void LevelClearedScreen::ButtonNext() {
    auto* manager = Framework::GameManagerView::Instance();
    if (!manager) return;
    // The finished level is stopped before the manager is asked to go on, so the two calls must
    // keep this order.
    manager->StopLevel(true);
    // While the next level loads the manager ignores this one.
    manager->Continue();
}

void LevelClearedScreen::ButtonMainMenu() { SetState(Framework::GameState::START_MENU); }

bool LevelClearedScreen::ButtonBack() {
    ButtonMainMenu();
    return true;
}

} // namespace Tovanel::ILVO
