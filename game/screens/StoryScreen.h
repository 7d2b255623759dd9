#pragma once

#include "game/screens/StoryTextContainer.h"

#include "framework/core/UIScreen.h"

#include "platform/content/Template.h"
#include "platform/engine/Handle.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace Tovanel::ILVO {

/// The story of the current level, read before it is played: the level's number and name, then
/// its story text revealed line by line (one line object per text line, each fading in), a new
/// line every waitBetweenSplits seconds or at a tap on the next-line control, with a small
/// particle effect below the last line while more lines follow. Shown in STORY_SCREEN and, with
/// the whole story, in MAIN_PHASE, so that turning the level card back shows it again.
class StoryScreen final : public Framework::UIScreen {
public:
    Platform::Handle<Platform::Text> levelNumberText;
    Platform::Handle<Platform::Text> levelNameText;
    /// Parent of the line objects (a vertical layout).
    Platform::Handle<Platform::Transform> textContainer;
    /// One story line; carries a Text.
    std::shared_ptr<Platform::Template> textPrefab;
    /// Template material of a line, with the float "_Fade".
    std::shared_ptr<Platform::Material> textMaterialPrefab;
    /// Seconds between automatically revealed lines.
    float waitBetweenSplits = 0.0f;
    /// Signals that more lines follow; a child of textContainer.
    Platform::Handle<Platform::ParticleSystem> moreTextEffect;
    /// Seconds a line takes to fade in.
    float timeToFadeIn = 0.0f;

    /// Shows the next line while the story has more.
    void ButtonNextText();
    /// Shows the whole story and starts play.
    void ButtonStartLevel();
    /// Leaves for the start menu.
    void ButtonMainMenu();
    /// Shows every remaining line at once.
    void CommpleteStoryText();

    /// The story of the current story split into lines (kept until the next story).
    [[nodiscard]] const std::vector<std::string>& SplitLevelTexts() const { return splitLevelTexts; }
    /// The lines shown so far, in order.
    [[nodiscard]] const std::vector<StoryTextContainer>& TextFieldObjs() const { return textFieldObjs; }
    /// Game time at which the current story was set.
    [[nodiscard]] double StartTime() const { return startTime; }

    void StateActivator(Framework::GameState newState) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    static void Describe(Platform::Fields<StoryScreen>& f);

private:
    [[nodiscard]] std::vector<std::string> SplitByLines(const std::string& allText) const;
    void SetText(int levelIndex);
    void InstantiateNextText();
    void ClearTextContainers();
    [[nodiscard]] double Now() const;

    std::vector<std::string> splitLevelTexts;
    bool hasLevelTexts = false;
    double startTime = 0.0;
    std::vector<StoryTextContainer> textFieldObjs;
};

} // namespace Tovanel::ILVO
