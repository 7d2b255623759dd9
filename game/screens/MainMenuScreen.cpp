/*
 * Runs the start menu: its panels, the language choice, three volume sliders, the comfort settings
 * and the ways into the game. Button handlers change a setting, a panel or the game's state, and
 * the panels' active flags are the record of what is open. Volumes pass through two helpers,
 * LoadVolume from the store to slider and mixer, and ApplySlider from the slider to mixer and
 * store. Awake fills the language list before it listens for changes, Start loads the volumes, and
 * OnDestroy removes the listener.
 */
#include "game/screens/MainMenuScreen.h"

#include "game/audio/StoredVolumes.h"
#include "game/comfort/ComfortSettings.h"
#include "game/levels/CardProgress.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/PrefabManager.h"
#include "framework/localization/LanguageTable.h"
#include "framework/localization/LocalizationManager.h"

#include "platform/content/Registration.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Language.h"
#include "platform/services/Log.h"
#include "platform/services/PlatformServices.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Tovanel::ILVO {
namespace {
Framework::GameManagerView* Manager() { return Framework::GameManagerView::Instance(); }

// The platform's general decimal form: the shortest text that reads back as the same float.
std::string FloatText(float value) { return fmt::format("{}", value); }

// The outcome of SetFloat is discarded here. LoadVolume makes it visible by logging the value it
// reads back from the mixer.
void SetMixer(Platform::AudioMixer* mixer, const std::string& parameter, float value) {
    if (mixer) (void)mixer->SetFloat(parameter, value);
}

// Gives "none" both without a mixer and when the mixer returns no value for the parameter.
std::string MixerText(const Platform::AudioMixer* mixer, const std::string& parameter) {
    auto value = mixer ? mixer->GetFloat(parameter) : std::nullopt;
    return value ? FloatText(*value) : std::string("none");
}

// Sliders show a position (0 .. 1); the preference and the mixer parameter keep the level in dB.
void LoadVolume(const VolumeChannel& channel, Platform::Slider* slider, Platform::AudioMixer* mixer) {
    const float volume = StoredVolumes::LoadDb(channel);
    // Set without notice, so that loading does not count as a change by the player and write the
    // volume back after a round trip through the slider position, which may round it.
    if (slider) slider->SetValueWithoutNotify(StoredVolumes::DbToSlider(volume));
    SetMixer(mixer, channel.mixerParameter, volume);
    Platform::Log::Info("Load " + channel.logName + " volume to: " + FloatText(volume) +
                        " Value now: " + MixerText(mixer, channel.mixerParameter));
}

void ApplySlider(const VolumeChannel& channel, const Platform::Slider* slider, Platform::AudioMixer* mixer) {
    // Without a slider there is no new level, so the mixer and the stored preference stay as they
    // are.
    if (!slider) return;
    // Converted once, and the same dB value goes to the mixer and the store, so the next
    // LoadVolume brings back the level set now.
    const float volume = StoredVolumes::SliderToDb(slider->Value());
    SetMixer(mixer, channel.mixerParameter, volume);
    Platform::Log::Info("Set " + channel.logName + " volume to: " + FloatText(volume));
    StoredVolumes::StoreDb(channel, volume);
}
} // namespace

void MainMenuScreen::Describe(Platform::Fields<MainMenuScreen>& f) {
    f.Base<UIScreen>()
        .Field("settingsPanel", &MainMenuScreen::settingsPanel)
        .Field("debugPanel", &MainMenuScreen::debugPanel)
        .Field("resetPanel", &MainMenuScreen::resetPanel)
        .Field("languageDropdown", &MainMenuScreen::languageDropdown)
        .Field("showDeveloperOptions", &MainMenuScreen::showDeveloperOptions)
        .Field("developerPanel", &MainMenuScreen::developerPanel)
        .Field("levelSelectionText", &MainMenuScreen::levelSelectionText)
        .Field("musicSlider", &MainMenuScreen::musicSlider)
        .Field("vocalsSlider", &MainMenuScreen::vocalsSlider)
        .Field("effectsSlider", &MainMenuScreen::effectsSlider)
        .Field("comfortPanel", &MainMenuScreen::comfortPanel)
        .Field("motionValue", &MainMenuScreen::motionValue)
        .Field("textScaleValue", &MainMenuScreen::textScaleValue)
        .Field("tapToMoveValue", &MainMenuScreen::tapToMoveValue)
        .Field("handValue", &MainMenuScreen::handValue)
        .Field("audioMixer", &MainMenuScreen::audioMixer)
        .Method("ButtonLoadLevel", &MainMenuScreen::ButtonLoadLevel)
        .Method("ButtonCardCollection", &MainMenuScreen::ButtonCardCollection)
        .Method("ButtonStartCredits", &MainMenuScreen::ButtonStartCredits)
        .Method("ButtonSettings", &MainMenuScreen::ButtonSettings)
        .Method("ButtonDebug", &MainMenuScreen::ButtonDebug)
        .Method("ButtonResetPanel", &MainMenuScreen::ButtonResetPanel)
        .Method("ButtonComfortPanel", &MainMenuScreen::ButtonComfortPanel)
        .Method("ButtonReduceMotion", &MainMenuScreen::ButtonReduceMotion)
        .Method("ButtonTextScale", &MainMenuScreen::ButtonTextScale)
        .Method("ButtonTapToMove", &MainMenuScreen::ButtonTapToMove)
        .Method("ButtonHandSide", &MainMenuScreen::ButtonHandSide)
        .Method("ButtonHardReset", &MainMenuScreen::ButtonHardReset)
        .Method("ButtonChangeLevel", &MainMenuScreen::ButtonChangeLevel)
        .Method("ButtonLoadLevelByNumber", &MainMenuScreen::ButtonLoadLevelByNumber)
        .Method("SliderMusicVolume", &MainMenuScreen::SliderMusicVolume)
        .Method("SliderVocalsVolume", &MainMenuScreen::SliderVocalsVolume)
        .Method("SliderEffectsVolume", &MainMenuScreen::SliderEffectsVolume);
}

// --- lifecycle ----------------------------------------------------------------------------------

void MainMenuScreen::Awake() {
    UIScreen::Awake();
    SetupLanguageDropdown();
    if (Platform::GameObject* panel = developerPanel.Get()) panel->SetActive(showDeveloperOptions);
    // This also writes the label for the first time. The step up is clamped, so the number lands
    // between 1 and the last level: 0 becomes 1.
    ButtonChangeLevel(true);
    // Added after the first selection, so that showing the current language changes nothing.
    if (Platform::Dropdown* dropdown = languageDropdown.Get()) {
        // The listener captures this, so its id is kept for OnDestroy; a dropdown that outlived
        // the screen would otherwise call into a destroyed object.
        dropdownListener = dropdown->OnValueChanged().AddListener([this](int) { DropdownValueChanged(); });
    }
}

void MainMenuScreen::OnEnable() {
    // The menu always opens on its main page; it gives no control the focus.
    HidePanel(settingsPanel.Get());
    HidePanel(debugPanel.Get());
    HidePanel(resetPanel.Get());
    HidePanel(comfortPanel.Get());
}

void MainMenuScreen::Start() { LoadVolumes(); }

void MainMenuScreen::OnDestroy() {
    // An id of 0 stands for no listener, as when Awake found no dropdown.
    if (Platform::Dropdown* dropdown = languageDropdown.Get(); dropdown && dropdownListener != 0) {
        dropdown->OnValueChanged().RemoveListener(dropdownListener);
    }
    dropdownListener = 0;
    UIScreen::OnDestroy();
}

void MainMenuScreen::SetupLanguageDropdown() {
    Platform::Dropdown* dropdown = languageDropdown.Get();
    const Framework::LocalizationManager* localization = Framework::LocalizationManager::Current();
    if (!dropdown || !localization) return;
    dropdown->ClearOptions();
    // Each language by its own name, drawn in its own script, so a player finds theirs whatever
    // the current language.
    std::vector<Platform::Dropdown::OptionData> options;
    int current = 0;
    for (Platform::Language language : localization->GetAvailableLanguages()) {
        // The size before the push is the row this option will get. If the current language is not
        // in the list, current stays 0 and the first row is shown.
        if (language == localization->CurrentLanguage()) current = static_cast<int>(options.size());
        Platform::Dropdown::OptionData option;
        option.text = std::string(Framework::OwnLanguageName(language));
        option.font = Framework::LocalizationManager::FontFor(language, false);
        options.push_back(std::move(option));
    }
    dropdown->AddOptions(options);
    // Chosen without notice, as this language is already active. The rows must keep the order of
    // GetAvailableLanguages, because DropdownValueChanged uses the row as an index into that list.
    dropdown->SetValueWithoutNotify(current);
    dropdown->RefreshShownValue();
}

void MainMenuScreen::LoadVolumes() {
    LoadVolume(StoredVolumes::Music(), musicSlider.Get(), audioMixer.get());
    LoadVolume(StoredVolumes::Vocals(), vocalsSlider.Get(), audioMixer.get());
    LoadVolume(StoredVolumes::Effects(), effectsSlider.Get(), audioMixer.get());
}

// --- buttons ------------------------------------------------------------------------------------

void MainMenuScreen::ButtonLoadLevel() {
    if (auto* manager = Manager()) manager->Continue();
}

void MainMenuScreen::ButtonCardCollection() { SetState(Framework::GameState::LEVEL_SELECTION); }

void MainMenuScreen::ButtonStartCredits() { SetState(Framework::GameState::CREDITS); }

void MainMenuScreen::ButtonSettings() { TogglePanel(settingsPanel.Get()); }

void MainMenuScreen::ButtonDebug() { TogglePanel(debugPanel.Get()); }

void MainMenuScreen::ButtonResetPanel() { TogglePanel(resetPanel.Get()); }

void MainMenuScreen::ButtonComfortPanel() {
    TogglePanel(comfortPanel.Get());
    // Runs on closing as well as on opening; labels whose key has not changed are skipped inside.
    ShowComfortValues();
}

void MainMenuScreen::ButtonReduceMotion() {
    // The comfort buttons write the setting first and then read all of them back, so the labels
    // show what ComfortSettings holds and not what was asked for.
    ComfortSettings::SetReduceMotion(!ComfortSettings::ReduceMotion());
    ShowComfortValues();
}

void MainMenuScreen::ButtonTextScale() {
    // The order of the sizes is left to NextTextScalePercent; this screen only stores the value it
    // returns.
    ComfortSettings::SetTextScalePercent(ComfortSettings::NextTextScalePercent());
    ShowComfortValues();
}

void MainMenuScreen::ButtonTapToMove() {
    ComfortSettings::SetTapToMove(!ComfortSettings::TapToMove());
    ShowComfortValues();
}

void MainMenuScreen::ButtonHandSide() {
    ComfortSettings::SetHand(ComfortSettings::Hand() == HandSide::Right ? HandSide::Left : HandSide::Right);
    ShowComfortValues();
}

void MainMenuScreen::ShowComfortValues() {
    auto show = [](Framework::LocalizeUIText* text, std::string key) {
        // The label's own key serves as the memory of what it shows, so only a changed value is
        // translated again.
        if (!text || text->translationKey == key) return;
        text->translationKey = std::move(key);
        text->LocalizeText();
    };
    auto onOff = [](bool on) { return std::string(on ? "COMFORT_ON" : "COMFORT_OFF"); };
    show(motionValue.Get(), onOff(ComfortSettings::ReduceMotion()));
    // The percentage becomes part of the key: 100 gives COMFORT_TEXT_100. Each size that can be
    // chosen therefore needs a translation of its own.
    show(textScaleValue.Get(), "COMFORT_TEXT_" + std::to_string(ComfortSettings::TextScalePercent()));
    show(tapToMoveValue.Get(), onOff(ComfortSettings::TapToMove()));
    show(handValue.Get(), ComfortSettings::Hand() == HandSide::Left ? "COMFORT_LEFT" : "COMFORT_RIGHT");
}

void MainMenuScreen::ButtonHardReset() {
    auto* manager = Manager();
    if (!manager) return;
    // The save file is cleared and the won game forgotten before Continue, so that it goes on from
    // the emptied progress. Without a manager the method has already returned, and the won game is
    // not forgotten either.
    manager->ClearSaveFile();
    CardProgress::ForgetGameWon();
    manager->Continue();
}

void MainMenuScreen::ButtonChangeLevel(bool isPlus) {
    const auto* registry = Framework::PrefabManager::Instance();
    // At least 1 even without a registry or levels, because std::clamp requires that the lower
    // bound does not exceed the upper one.
    const int last = std::max(1, registry ? registry->NumberOfLevels() : 1);
    // The number stops at both ends and does not wrap: with 12 levels, plus at 12 stays at 12 and
    // minus at 1 stays at 1.
    levelNumberToLoad = std::clamp(levelNumberToLoad + (isPlus ? 1 : -1), 1, last);
    if (Platform::Text* text = levelSelectionText.Get()) text->SetText(std::to_string(levelNumberToLoad));
}

void MainMenuScreen::ButtonLoadLevelByNumber() {
    if (auto* manager = Manager()) manager->ExternalStartLevel(levelNumberToLoad);
}

void MainMenuScreen::DropdownValueChanged() {
    Framework::LocalizationManager* localization = Framework::LocalizationManager::Current();
    const Platform::Dropdown* dropdown = languageDropdown.Get();
    if (!localization || !dropdown) return;
    const std::vector<Platform::Language> languages = localization->GetAvailableLanguages();
    const int index = dropdown->Value();
    // The list is fetched anew and not kept from the setup, so the row is checked against its
    // present length before it becomes an index. With three languages only 0 to 2 pass.
    if (index < 0 || index >= static_cast<int>(languages.size())) return;
    localization->ChangeLanguage(languages[static_cast<std::size_t>(index)]);
}

void MainMenuScreen::SliderMusicVolume() { ApplySlider(StoredVolumes::Music(), musicSlider.Get(), audioMixer.get()); }

void MainMenuScreen::SliderVocalsVolume() {
    ApplySlider(StoredVolumes::Vocals(), vocalsSlider.Get(), audioMixer.get());
}

void MainMenuScreen::SliderEffectsVolume() {
    ApplySlider(StoredVolumes::Effects(), effectsSlider.Get(), audioMixer.get());
}

bool MainMenuScreen::ButtonBack() {
    // One press closes one thing. An open dropdown list goes first, and the panels are not looked
    // at until it is closed.
    if (Platform::Dropdown* dropdown = languageDropdown.Get(); dropdown && dropdown->IsExpanded()) {
        dropdown->Hide();
        return true;
    }
    // The order decides which panel goes first when several are open: with the reset and settings
    // panels both shown, one press hides the reset panel and the next the settings.
    for (Platform::Transform* panel : {resetPanel.Get(), comfortPanel.Get(), debugPanel.Get(), settingsPanel.Get()}) {
        if (panel && panel->GetGameObject().IsActiveSelf()) {
            HidePanel(panel);
            return true;
        }
    }
    // Nothing was open, so the press is reported as unused.
    return false;
}

void MainMenuScreen::TogglePanel(Platform::Transform* panel) {
    // The panel's own active flag is what gets flipped, so there is no second record that could
    // disagree with HidePanel or ButtonBack.
    if (panel) panel->GetGameObject().SetActive(!panel->GetGameObject().IsActiveSelf());
}

void MainMenuScreen::HidePanel(Platform::Transform* panel) {
    if (panel) panel->GetGameObject().SetActive(false);
}

} // namespace Tovanel::ILVO
