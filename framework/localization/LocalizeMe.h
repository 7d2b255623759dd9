#pragma once

#include "framework/localization/FontSet.h"

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"

#include <memory>
#include <string>

namespace Tovanel::Framework {

class LocalizationManager;

/// Binds a scene text to a key of the localisation table. When created it takes the current
/// font set and shows the key's translation; after every language change it takes the font
/// set and the translation again. The base shows nothing: LocalizeTextMesh and LocalizeUIText
/// put the text and the font into the text component on their own object. A text created
/// before the game manager's localization manager exists keeps its authored text until the
/// manager is there, then takes its font and translation (at the latest one frame later). An
/// empty key leaves the text to code and only keeps its font in the current language's set.
class LocalizeMe : public Platform::Component {
public:
    enum class FontStyle { REGULAR = 0, BOLD = 1 };

    /// Key looked up in the localisation table.
    std::string translationKey;
    /// Shows the translation in capitals, by the current language's casing rules.
    bool toUpperCase = false;
    /// Which font of the set the text uses.
    FontStyle fontStyle = FontStyle::REGULAR;

    /// The font set taken by the last SetFont (null without a font manager).
    [[nodiscard]] const std::shared_ptr<FontSet>& CurrentSet() const { return currentSet; }

    /// Fetches the key's translation (upper-cased when asked) and shows it with SetText.
    void LocalizeText();

    /// True while the text waits for the localization manager.
    [[nodiscard]] bool IsWaitingForManager() const { return waitingForManager; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    static void Describe(Platform::Fields<LocalizeMe>& f);

protected:
    /// Shows the text; the base keeps it nowhere.
    virtual void SetText(const std::string& localizedText);
    /// Takes the manager's current font set; subclasses then hand its font to their text.
    virtual void SetFont();

    /// The font of the current set for fontStyle; null when there is none.
    [[nodiscard]] std::shared_ptr<Platform::Font> ChosenFont() const;

    std::shared_ptr<FontSet> currentSet;

private:
    void OnUpdateLocalization();
    /// Takes font and translation if the manager exists now; true when it did.
    bool TryLocalizeLate();
    Platform::Routine WaitForManager();

    // Set while subscribed, so that a destroyed text that never subscribed removes nothing.
    bool subscribed = false;
    bool waitingForManager = false;
};

} // namespace Tovanel::Framework
