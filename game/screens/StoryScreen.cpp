/*
 * Shows a level's story one line at a time. StateActivator switches the screen on, OnEnable loads
 * the translated text and shows its first line, and OnUpdate fades the lines and adds the next
 * when it is due. The number of line objects is also the index of the next text, so
 * InstantiateNextText is the only place that adds one. Disabling the screen destroys the lines but
 * keeps the split text.
 */
#include "game/screens/StoryScreen.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/PrefabManager.h"
#include "framework/localization/LocalizationManager.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/services/Log.h"

#include <string>

namespace Tovanel::ILVO {
namespace {
// Without a localization manager the key itself is shown.
std::string Translation(const std::string& key) {
    auto* localization = Framework::LocalizationManager::Current();
    return localization ? localization->GetTranslation(key) : key;
}

} // namespace

void StoryScreen::Describe(Platform::Fields<StoryScreen>& f) {
    f.Base<Framework::UIScreen>()
        .Field("levelNumberText", &StoryScreen::levelNumberText)
        .Field("levelNameText", &StoryScreen::levelNameText)
        .Field("textContainer", &StoryScreen::textContainer)
        .Field("textPrefab", &StoryScreen::textPrefab)
        .Field("textMaterialPrefab", &StoryScreen::textMaterialPrefab)
        .Field("waitBetweenSplits", &StoryScreen::waitBetweenSplits)
        .Field("moreTextEffect", &StoryScreen::moreTextEffect)
        .Field("timeToFadeIn", &StoryScreen::timeToFadeIn)
        .Method("ButtonNextText", &StoryScreen::ButtonNextText)
        .Method("ButtonStartLevel", &StoryScreen::ButtonStartLevel)
        .Method("ButtonMainMenu", &StoryScreen::ButtonMainMenu);
}

double StoryScreen::Now() const { return GetEngine().GetTime().TimeSeconds(); }

void StoryScreen::StateActivator(Framework::GameState newState) {
    using Framework::GameState;
    if (newState == GameState::STORY_SCREEN || newState == GameState::MAIN_PHASE) {
        // Activation comes before completing the story, because CommpleteStoryText does nothing
        // while the object is inactive.
        if (!GetGameObject().IsActiveSelf()) Activate();
        // A level started without its story (or from it) shows the whole story while it is played.
        if (newState == GameState::MAIN_PHASE) CommpleteStoryText();
    } else if (GetGameObject().IsActiveSelf()) {
        Deactivate();
    }
}

void StoryScreen::OnEnable() {
    Framework::UIScreen::OnEnable();
    auto* manager = Framework::GameManagerView::Instance();
    const auto& level = manager ? manager->CurrentLevel() : nullptr;
    // -1 stands for no manager or no level, and leads to the early return below, before updates
    // are registered.
    const int index = level ? level->LevelIndex() : -1;
    if (index < 0) {
        // Without a level of its own the screen must not complete the previous level's story.
        splitLevelTexts.clear();
        hasLevelTexts = false;
        return;
    }
    const std::string number = std::to_string(index);
    // The number is drawn in the title face too, so that it follows a change of language's fonts.
    for (auto* text : {levelNumberText.Get(), levelNameText.Get()}) {
        // The font is fetched again for each text because it is moved into SetFont.
        if (auto bold = Framework::LocalizationManager::CurrentFont(true); text && bold) text->SetFont(std::move(bold));
    }
    if (Platform::Text* text = levelNumberText.Get()) text->SetText(number);
    if (Platform::Text* text = levelNameText.Get()) {
        text->SetText(Translation(Framework::PrefabManager::LevelNameLoc() + number));
    }
    SetText(index);
    RegisterUpdate();
}

void StoryScreen::OnDisable() {
    ClearTextContainers();
    UnregisterUpdate();
    Framework::UIScreen::OnDisable();
}

void StoryScreen::OnUpdate() {
    const float delta = GetEngine().GetTime().DeltaSeconds();
    for (auto& line : textFieldObjs) line.Fade(delta);
    // The first line is shown at the start, so line n + 1 is due after n waits. With a wait of 3
    // seconds the second line comes after 3 and the third after 6; a tap at 1 second brings the
    // second early, and the third still waits for 6.
    const auto shown = static_cast<double>(textFieldObjs.size());
    // The schedule counts shown lines, so a line brought early by a tap leaves the later ones on time.
    if (!textFieldObjs.empty() && Now() > startTime + waitBetweenSplits * shown) ButtonNextText();
}

void StoryScreen::ButtonNextText() {
    if (textFieldObjs.size() < splitLevelTexts.size()) InstantiateNextText();
}

void StoryScreen::ButtonStartLevel() {
    // Done before the state change, so the story is already complete when play begins.
    CommpleteStoryText();
    SetState(Framework::GameState::MAIN_PHASE);
}

void StoryScreen::ButtonMainMenu() { SetState(Framework::GameState::START_MENU); }

void StoryScreen::CommpleteStoryText() {
    // Lines exist only while the screen is shown: showing it sets the story up afresh.
    if (!hasLevelTexts || !GetGameObject().IsActiveInHierarchy()) return;
    // Counts attempts and not lines shown, so the loop ends even when a line cannot be created.
    for (std::size_t i = textFieldObjs.size(); i < splitLevelTexts.size(); ++i) {
        InstantiateNextText();
        Platform::Log::Info("CompleteText: " + std::to_string(i));
    }
    if (Platform::ParticleSystem* effect = moreTextEffect.Get()) effect->Stop();
}

// Keeps empty lines and returns at least one piece: "a\n\nb" gives "a", "" and "b", and an empty
// text gives one empty piece.
std::vector<std::string> StoryScreen::SplitByLines(const std::string& allText) const {
    std::vector<std::string> pieces;
    std::string::size_type from = 0;
    while (true) {
        const auto at = allText.find('\n', from);
        if (at == std::string::npos) {
            pieces.push_back(allText.substr(from));
            break;
        }
        pieces.push_back(allText.substr(from, at - from));
        from = at + 1;
    }
    Platform::Log::Info("Split into lines: " + std::to_string(pieces.size()));
    return pieces;
}

// The text and start time are set before the first line is requested, since ButtonNextText
// compares against the new text. It expects no lines left from an earlier story; OnDisable has
// cleared them.
void StoryScreen::SetText(int levelIndex) {
    splitLevelTexts = SplitByLines(Translation(Framework::PrefabManager::LevelTextLoc() + std::to_string(levelIndex)));
    hasLevelTexts = true;
    startTime = Now();
    ButtonNextText();
}

// The caller must make sure that a text is left, because the list is indexed below without a
// check. On failure no line is added, so the same text is tried next time.
void StoryScreen::InstantiateNextText() {
    Platform::Transform* container = textContainer.Get();
    Platform::GameObject* line =
        textPrefab ? Platform::Instantiate(*textPrefab, Platform::Vec3::Zero(), Platform::Quat::Identity()) : nullptr;
    if (!line) {
        Platform::Log::Error("Tried to instantiate story text, but Instantiate() failed");
        return;
    }
    Platform::Transform& lineTransform = line->GetTransform();
    if (container) lineTransform.SetParent(container, false);
    lineTransform.SetLocalRotation(Platform::Quat::Identity());
    lineTransform.SetLocalScale(Platform::Vec3::One());

    if (Platform::ParticleSystem* effect = moreTextEffect.Get()) {
        // Behind the new line also when it is the last one: a stopped effect left between two
        // lines would hold their layout apart.
        if (container) effect->GetTransform().SetSiblingIndex(container->ChildCount() - 1);
        // The new line is not in textFieldObjs yet, hence the + 1. With 3 texts, adding the second
        // gives 2 < 3 and the effect plays; adding the third gives 3 < 3 and it stops.
        if (textFieldObjs.size() + 1 < splitLevelTexts.size()) {
            effect->Play();
        } else {
            effect->Stop();
        }
    }
    // The size is read before the line is added, so it is the index of this line's text.
    textFieldObjs.emplace_back(lineTransform, splitLevelTexts[textFieldObjs.size()],
                               Framework::LocalizationManager::CurrentFont(false), textMaterialPrefab, timeToFadeIn);
}

// Destroys the line objects before dropping the entries that lead to them; an entry whose
// Transform is gone is skipped.
void StoryScreen::ClearTextContainers() {
    for (const auto& line : textFieldObjs) {
        if (Platform::Transform* t = line.Transform()) GetEngine().Destroy(t->GetGameObject());
    }
    textFieldObjs.clear();
}

} // namespace Tovanel::ILVO
