#pragma once

#include "framework/core/UIScreen.h"
#include "framework/localization/LocalizeUIText.h"

#include "platform/audio/AudioMixer.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tovanel::ILVO {

/// The start menu: continue, the card collection, the credits, the settings panel (language,
/// music, vocals and effects levels), the reset panel and, when the scene enables it, the
/// developer's level chooser. The stored preferences and the mixer's exposed parameters hold a
/// level in decibels; the volume sliders show it on a perceptual scale of 0 .. 1.
class MainMenuScreen final : public Framework::UIScreen {
public:
    /// Preference keys of the two levels (floats, dB); the mixer parameters have the same names.
    static inline const std::string mVolumePrefString = "MusicVolume";
    static inline const std::string vVolumePrefString = "VocalsVolume";
    /// Levels of a first start: music at full level, vocals silent.
    static constexpr float kDefaultMusicVolume = 0.0f;
    static constexpr float kDefaultVocalsVolume = -80.0f;

    Platform::Handle<Platform::Transform> settingsPanel;
    Platform::Handle<Platform::Transform> debugPanel;
    Platform::Handle<Platform::Transform> resetPanel;
    Platform::Handle<Platform::Dropdown> languageDropdown;
    bool showDeveloperOptions = false;
    Platform::Handle<Platform::GameObject> developerPanel;
    Platform::Handle<Platform::Text> levelSelectionText;
    Platform::Handle<Platform::Slider> musicSlider;
    Platform::Handle<Platform::Slider> vocalsSlider;
    Platform::Handle<Platform::Slider> effectsSlider;
    /// The comfort panel (opened from the settings) and the texts showing each setting's value.
    Platform::Handle<Platform::Transform> comfortPanel;
    Platform::Handle<Framework::LocalizeUIText> motionValue;
    Platform::Handle<Framework::LocalizeUIText> textScaleValue;
    Platform::Handle<Framework::LocalizeUIText> tapToMoveValue;
    Platform::Handle<Framework::LocalizeUIText> handValue;
    std::shared_ptr<Platform::AudioMixer> audioMixer;

    /// The developer chooser's level number (1 after creation).
    int levelNumberToLoad = 0;

    /// Continues the game (the save file's level, or the tutorial).
    void ButtonLoadLevel();
    /// Opens the level selection.
    void ButtonCardCollection();
    void ButtonStartCredits();
    /// Each shows its panel when hidden and hides it when shown.
    void ButtonSettings();
    void ButtonDebug();
    void ButtonResetPanel();
    void ButtonComfortPanel();
    /// Each switches its comfort setting to the next value, stores it and shows it.
    void ButtonReduceMotion();
    void ButtonTextScale();
    void ButtonTapToMove();
    void ButtonHandSide();
    /// Forgets all progress and starts the tutorial.
    void ButtonHardReset();
    /// Steps the chooser by one, kept within 1 .. the number of levels.
    void ButtonChangeLevel(bool isPlus);
    /// Starts the level whose number the chooser shows (nothing when no level has it).
    void ButtonLoadLevelByNumber();
    /// Changes the language to the dropdown's entry.
    void DropdownValueChanged();
    /// Apply and store the slider's level.
    void SliderMusicVolume();
    void SliderVocalsVolume();
    void SliderEffectsVolume();

    /// Escape: closes the open choice list or panel; false when nothing was open.
    bool ButtonBack() override;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    static void Describe(Platform::Fields<MainMenuScreen>& f);

private:
    void SetupLanguageDropdown();
    void LoadVolumes();
    void ShowComfortValues();
    static void TogglePanel(Platform::Transform* panel);
    static void HidePanel(Platform::Transform* panel);

    std::uint64_t dropdownListener = 0;
};

} // namespace Tovanel::ILVO
