/*
 * Walks the player through the pages of a tutorial, one text and picture at a time. The manager's
 * OnShowTutorial event stores the pages and draws the first one behind a closed panel;
 * ButtonShowTutorial opens the panel, ButtonOK steps on, and ClosePanel rewinds. currentPos and
 * currentAssets are the shared state: a change of currentPos has to be followed by ShowAssets,
 * because opening the panel draws nothing itself. Game state changes decide when the announce
 * button may be seen.
 */
#include "game/screens/TutorialUI.h"

#include "framework/core/GameStateManagerView.h"
#include "framework/localization/LocalizationManager.h"

#include "platform/content/Registration.h"
#include "platform/services/Log.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/PreferenceStore.h"

namespace Tovanel::ILVO {

namespace {
using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
using Tovanel::Framework::LocalizationManager;

/// The translation with the bold font of the current language, as every tutorial text is drawn.
void SetBoldText(Platform::Text* text, const std::string& translation) {
    if (!text) return;
    // Without a bold font the text keeps the font it already has.
    if (auto bold = LocalizationManager::CurrentFont(true)) text->SetFont(std::move(bold));
    text->SetText(translation);
}

std::string Translate(const std::string& key) {
    LocalizationManager* loc = LocalizationManager::Current();
    // With no localization manager the key itself is shown, so a page still has some text.
    return loc ? loc->GetTranslation(key) : key;
}
} // namespace

void TutorialUI::Describe(Platform::Fields<TutorialUI>& f) {
    f.Base<Tovanel::Framework::UIScreen>()
        .Field("tutorialText", &TutorialUI::tutorialText)
        .Field("tutorialImage", &TutorialUI::tutorialImage)
        .Field("buttonText", &TutorialUI::buttonText)
        .Field("tutButton", &TutorialUI::tutButton)
        .Field("tutPanel", &TutorialUI::tutPanel)
        .Method("ButtonShowTutorial", &TutorialUI::ButtonShowTutorial)
        .Method("ButtonOK", &TutorialUI::ButtonOK);
}

void TutorialUI::Awake() {
    UIScreen::Awake();
    Deactivate();
    if (GameManagerView* manager = GameManagerView::Instance()) {
        manager->OnShowTutorial.Add<&TutorialUI::ActivateTutorial>(this);
        // Kept so that OnDestroy unsubscribes from this very manager, even if Instance() returns
        // another one or none by then.
        subscribedTo = manager;
    }
}

void TutorialUI::OnDestroy() {
    if (GameManagerView* manager = subscribedTo.Get())
        manager->OnShowTutorial.Remove<&TutorialUI::ActivateTutorial>(this);
    subscribedTo = nullptr;
    UIScreen::OnDestroy();
}

void TutorialUI::OnGameStateChanged(const void*, const Tovanel::Framework::GameStateEventArgs& e) {
    const GameState state = e.Value();
    if (GetGameObject().IsActiveSelf() && state != GameState::MAIN_PHASE && state != GameState::STORY_SCREEN)
        Deactivate();
    // The "?" belongs to the picture: over the card's story side it would cover the text.
    Platform::GameObject* button = tutButton.Get();
    const Platform::GameObject* panel = tutPanel.Get();
    if (state == GameState::STORY_SCREEN && button) button->SetActive(false);
    // An open panel keeps the button hidden, and before the first tutorial there are no pages to
    // announce.
    if (state == GameState::MAIN_PHASE && button && !currentAssets.empty() && !(panel && panel->IsActiveSelf()))
        button->SetActive(true);
}

void TutorialUI::ActivateTutorial(const void*, const GameManagerView::TutorialEventArgs& e) {
    if (e.Value().empty()) {
        Platform::Log::Warning("A tutorial without pages was not shown");
        return;
    }
    currentPos = 0;
    currentAssets = e.Value();
    ShowAssets();
    if (Platform::GameObject* button = tutButton.Get()) button->SetActive(!OverStory());
    if (Platform::GameObject* panel = tutPanel.Get()) panel->SetActive(false);
    Activate();
}

// Needs ActivateTutorial to have run first, since an inactive screen or one without pages returns
// false. The flag is written by ButtonShowTutorial, so a tap on the announce button counts as seen
// too.
bool TutorialUI::OpenIfNew() {
    if (currentAssets.empty() || !GetGameObject().IsActiveSelf()) return false;
    Platform::PreferenceStore& prefs = Platform::Services().Preferences();
    // The first page's key alone identifies a tutorial: one starting with key "A" is remembered
    // under "TutorialSeen.A", and another tutorial starting with the same key counts as seen too.
    const std::string seenKey = kSeenPrefix + currentAssets.front().first;
    if (prefs.GetInt(seenKey, 0) != 0) return false;
    ButtonShowTutorial();
    return true;
}

void TutorialUI::ClosePanel() {
    currentPos = 0;
    ShowAssets();
    if (Platform::GameObject* panel = tutPanel.Get()) panel->SetActive(false);
    if (Platform::GameObject* button = tutButton.Get()) button->SetActive(!OverStory());
}

bool TutorialUI::OverStory() {
    const GameManagerView* manager = GameManagerView::Instance();
    return manager && manager->GameStateManager() &&
           manager->GameStateManager()->CurrentGameState() == GameState::STORY_SCREEN;
}

// The size is cast to int before the subtraction: with no pages this gives 0 < -1, false, where an
// unsigned 0 - 1 would wrap to a huge count.
bool TutorialUI::HasNextTut() const { return currentPos < static_cast<int>(currentAssets.size()) - 1; }

void TutorialUI::ShowAssets() {
    if (currentPos < 0 || currentPos >= static_cast<int>(currentAssets.size())) return;
    // With three pages, positions 0 and 1 get BUTTON_NEXT and position 2 gets BUTTON_OK.
    const std::string label = Translate(HasNextTut() ? "BUTTON_NEXT" : "BUTTON_OK");
    LocalizationManager* loc = LocalizationManager::Current();
    SetBoldText(buttonText.Get(), loc ? loc->ToUpperCase(label) : label);
    const auto& [key, sprite] = currentAssets[static_cast<std::size_t>(currentPos)];
    SetBoldText(tutorialText.Get(), Translate(key));
    if (Platform::UiImage* image = tutorialImage.Get())
        image->SetSprite(std::const_pointer_cast<Platform::Sprite>(sprite));
}

void TutorialUI::ButtonShowTutorial() {
    if (!currentAssets.empty()) Platform::Services().Preferences().SetInt(kSeenPrefix + currentAssets.front().first, 1);
    if (Platform::GameObject* button = tutButton.Get()) button->SetActive(false);
    if (Platform::GameObject* panel = tutPanel.Get()) panel->SetActive(true);
}

void TutorialUI::ButtonOK() {
    if (!HasNextTut()) {
        ClosePanel();
        return;
    }
    ++currentPos;
    ShowAssets();
}

bool TutorialUI::ButtonBack() {
    const Platform::GameObject* panel = tutPanel.Get();
    if (!panel || !panel->IsActiveSelf()) return false;
    ClosePanel();
    return true;
}

} // namespace Tovanel::ILVO
