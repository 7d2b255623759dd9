#include "framework/localization/LocalizeTextMesh.h"

#include "platform/content/Registration.h"
#include "platform/services/Log.h"

namespace Tovanel::Framework {

namespace {
const Platform::ComponentRegistration<LocalizeTextMesh> kReg("LocalizeTextMesh");
} // namespace

void LocalizeTextMesh::Describe(Platform::Fields<LocalizeTextMesh>& f) { f.Base<LocalizeMe>(); }

void LocalizeTextMesh::Awake() {
    myText = GetComponent<Platform::TextMesh>();
    if (!myText) {
        Platform::Log::Error("LocalizeTextMesh on " + Name() + ": the object has no TextMesh to put the text '" +
                             translationKey + "' into");
    }
    LocalizeMe::Awake();
}

void LocalizeTextMesh::SetText(const std::string& localizedText) {
    if (Platform::TextMesh* text = myText.Get()) {
        text->SetText(localizedText);
    }
}

void LocalizeTextMesh::SetFont() {
    LocalizeMe::SetFont();
    Platform::TextMesh* text = myText.Get();
    if (auto font = ChosenFont(); text != nullptr && font != nullptr) {
        text->SetFont(std::move(font));
    }
}

} // namespace Tovanel::Framework
