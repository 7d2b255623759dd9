#include "framework/localization/LocalizeUIText.h"

#include "platform/content/Registration.h"
#include "platform/services/Log.h"

namespace Tovanel::Framework {

namespace {
const Platform::ComponentRegistration<LocalizeUIText> kReg("LocalizeUIText");
} // namespace

void LocalizeUIText::Describe(Platform::Fields<LocalizeUIText>& f) { f.Base<LocalizeMe>(); }

void LocalizeUIText::Awake() {
    myText = GetComponent<Platform::Text>();
    if (!myText) {
        Platform::Log::Error("LocalizeUIText on " + Name() + ": the object has no Text to put the text '" +
                             translationKey + "' into");
    }
    LocalizeMe::Awake();
}

void LocalizeUIText::SetText(const std::string& localizedText) {
    if (Platform::Text* text = myText.Get()) {
        text->SetText(localizedText);
    }
}

void LocalizeUIText::SetFont() {
    LocalizeMe::SetFont();
    Platform::Text* text = myText.Get();
    if (auto font = ChosenFont(); text != nullptr && font != nullptr) {
        text->SetFont(std::move(font));
    }
}

} // namespace Tovanel::Framework
