#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/services/Log.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <string>

namespace Platform {
template <class T>
class Fields;
}

namespace Tovanel::ILVO {

/// Mirrors the log into the text on its own object while it exists: one message per line,
/// warnings in yellow and errors in red (rich-text colour markup); once the text is longer than
/// debugLength characters the mirror starts over with the next message. A developer tool: its
/// object stays hidden in a normal start and DebuggerToggle shows it.
class Debugger final : public Platform::Component {
public:
    int debugLength = 1000;
    std::string warningColor = "#ffff00ff";
    std::string errorColor = "#ff0000ff";
    std::string startColor = "<color=";
    std::string endColor = "</color>";
    Platform::Handle<Platform::Text> textMesh;

    /// Adds one logged message to the mirror (the stack trace is not shown).
    void LogMessage(const std::string& message, const std::string& stackTrace, Platform::LogType type);

    void Awake() override;
    void OnDestroy() override;

    static void Describe(Platform::Fields<Debugger>& f);

private:
    std::uint64_t listener = 0;
};

} // namespace Tovanel::ILVO
