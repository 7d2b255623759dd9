/*
 * Gathers typed digits over several frames in levelNumber and, on Return, hands the resulting
 * number to the game manager. The same parser runs twice, first on each frame's input and then on
 * the whole collected text.
 */
#include "game/progress/Cheats.h"

#include "framework/core/GameManagerView.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/services/Log.h"

#include <limits>

namespace Tovanel::ILVO {
namespace {

bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

void Cheats::Awake() { RegisterUpdate(); }

void Cheats::OnUpdate() {
    const Platform::Input& input = GetEngine().Service<Platform::Input>();
    // Typed text is taken before Return is looked at, so a digit arriving in the same frame as
    // Return still counts. Typing "1" and later "2" gives "12"; a frame's text that is no whole
    // number adds nothing.
    if (input.AnyKeyDown()) {
        if (std::optional<std::int32_t> typed = ParseWholeNumber(input.TypedText()))
            levelNumber += std::to_string(*typed);
    }
    if (input.ReturnDown()) {
        if (std::optional<std::int32_t> number = ParseWholeNumber(levelNumber)) {
            if (Framework::GameManagerView* manager = Framework::GameManagerView::Instance())
                manager->ExternalStartLevel(*number);
            else
                Platform::Log::Warning("Cheats: no game manager to start level " + std::to_string(*number));
        }
        levelNumber.clear();
    }
}

std::optional<std::int32_t> Cheats::ParseWholeNumber(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A sign with nothing after it is not a number.
    if (text.empty()) return std::nullopt;
    // Accumulate towards the negative side, which holds one value more than the positive one.
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 - (c - '0');
        // Checking after every digit keeps the 64-bit value from overflowing, however long the
        // text is.
        if (value < std::numeric_limits<std::int32_t>::min()) return std::nullopt;
    }
    if (!negative) {
        // "2147483648" passes the loop as -2147483648 but has no positive 32-bit counterpart, so
        // it is refused here.
        if (-value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
        value = -value;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace Tovanel::ILVO
