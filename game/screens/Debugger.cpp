/*
 * Appends log messages to one text: Awake finds the text and registers a listener that passes
 * messages to LogMessage, and OnDestroy removes it.
 */
#include "game/screens/Debugger.h"

#include "platform/content/Registration.h"

#include <cstddef>

namespace Tovanel::ILVO {

namespace {
// Characters, not bytes: a mirror of Cyrillic or Japanese lines starts over as late as a latin one.
std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte Cyrillic
        // letter counts once.
        if ((c & 0xC0u) != 0x80u) ++count;
    }
    return count;
}
} // namespace

void Debugger::Describe(Platform::Fields<Debugger>& f) {
    f.Field("debugLength", &Debugger::debugLength)
        .Field("warningColor", &Debugger::warningColor)
        .Field("errorColor", &Debugger::errorColor)
        .Field("startColor", &Debugger::startColor)
        .Field("endColor", &Debugger::endColor);
}

void Debugger::Awake() {
    textMesh = Platform::Handle<Platform::Text>(GetComponent<Platform::Text>());
    listener = Platform::Log::AddListener([this](const std::string& message, const std::string& stackTrace,
                                                 Platform::LogType type) { LogMessage(message, stackTrace, type); });
    Platform::Log::Warning("Debugging initiated");
}

// The listener captures this, so it must be removed before the object goes; 0 means none is
// registered, which makes a second call harmless.
void Debugger::OnDestroy() {
    if (listener != 0) Platform::Log::RemoveListener(listener);
    listener = 0;
}

void Debugger::LogMessage(const std::string& message, const std::string& /*stackTrace*/, Platform::LogType type) {
    Platform::Text* text = textMesh.Get();
    if (!text) return;
    std::string line = message;
    if (type == Platform::LogType::Warning || type == Platform::LogType::Error) {
        line = startColor + (type == Platform::LogType::Warning ? warningColor : errorColor) + ">" + message + endColor;
    }
    const std::string& current = text->GetText();
    // Checked before the new line is added, markup included: at 1000 characters the line is still
    // appended, at 1001 it replaces everything. A negative debugLength counts as 0, which keeps
    // only the newest message.
    if (CharacterCount(current) > static_cast<std::size_t>(debugLength < 0 ? 0 : debugLength)) {
        text->SetText(line + "\n");
    } else {
        text->SetText(current + line + "\n");
    }
}

} // namespace Tovanel::ILVO
