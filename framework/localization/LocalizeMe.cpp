#include "framework/localization/LocalizeMe.h"

#include "framework/localization/LocalizationManager.h"

#include "platform/content/Registration.h"
#include "platform/services/Log.h"

namespace Tovanel::Framework {

void LocalizeMe::Describe(Platform::Fields<LocalizeMe>& f) {
    f.Field("translationKey", &LocalizeMe::translationKey)
        .Field("toUpperCase", &LocalizeMe::toUpperCase)
        .Field("fontStyle", &LocalizeMe::fontStyle);
}

void LocalizeMe::Awake() {
    // Subscribed in any case: a language change also reaches a text that is still waiting.
    LocalizationManager::OnUpdateLocalization.Add<&LocalizeMe::OnUpdateLocalization>(this);
    subscribed = true;
    if (LocalizationManager::Current() == nullptr) {
        // The first menu state is announced before the services exist; a text shown by it
        // catches up as soon as the manager is there.
        waitingForManager = true;
        return;
    }
    SetFont();
    LocalizeText();
}

void LocalizeMe::OnEnable() {
    if (waitingForManager && !TryLocalizeLate()) StartRoutine(WaitForManager());
}

void LocalizeMe::Start() { (void)TryLocalizeLate(); }

bool LocalizeMe::TryLocalizeLate() {
    if (!waitingForManager) return true;
    if (LocalizationManager::Current() == nullptr) return false;
    waitingForManager = false;
    SetFont();
    LocalizeText();
    return true;
}

Platform::Routine LocalizeMe::WaitForManager() {
    Platform::WaitUntil managerExists([] { return LocalizationManager::Current() != nullptr; });
    co_await managerExists;
    (void)TryLocalizeLate();
}

void LocalizeMe::OnDestroy() {
    if (subscribed) {
        LocalizationManager::OnUpdateLocalization.Remove<&LocalizeMe::OnUpdateLocalization>(this);
        subscribed = false;
    }
}

void LocalizeMe::OnUpdateLocalization() {
    waitingForManager = false;
    // The font follows the language too: a text created in a latin language would otherwise
    // show Japanese or Chinese as empty boxes until its scene is loaded again.
    SetFont();
    LocalizeText();
}

void LocalizeMe::LocalizeText() {
    const LocalizationManager* manager = LocalizationManager::Current();
    if (manager == nullptr || translationKey.empty()) {
        return;
    }
    std::string text = manager->GetTranslation(translationKey);
    if (toUpperCase) {
        text = manager->ToUpperCase(text);
    }
    SetText(text);
}

void LocalizeMe::SetText(const std::string& /*localizedText*/) {}

void LocalizeMe::SetFont() {
    const LocalizationManager* manager = LocalizationManager::Current();
    currentSet = manager != nullptr ? manager->CurrentFontSet() : nullptr;
}

std::shared_ptr<Platform::Font> LocalizeMe::ChosenFont() const {
    return currentSet ? currentSet->Font(fontStyle == FontStyle::BOLD) : nullptr;
}

} // namespace Tovanel::Framework
