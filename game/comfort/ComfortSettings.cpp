/*
 * Reads and writes the player's comfort choices straight through the preference store, with no
 * cached copy, so a getter looks its value up again on each call. A setter leaves a stored value
 * that already matches alone; otherwise it writes first and raises OnChanged last, so handlers
 * that call a getter see the new value. A text scale change also reaches the user interface
 * between those two steps.
 */
#include "game/comfort/ComfortSettings.h"

#include "platform/engine/Engine.h"
#include "platform/services/Log.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace Tovanel::ILVO {

Framework::Event<const void*> ComfortSettings::OnChanged;

namespace {

Platform::PreferenceStore& Preferences() { return Platform::Services().Preferences(); }

void Changed() {
    if (ComfortSettings::OnChanged.HasHandlers()) ComfortSettings::OnChanged.Raise(nullptr);
}

// A stored 0/1 switch; anything else is the default, with a warning.
bool LoadSwitch(const std::string& key, bool defaultValue) {
    if (!Preferences().HasKey(key)) return defaultValue;
    const int value = Preferences().GetInt(key, defaultValue ? 1 : 0);
    if (value == 0 || value == 1) return value == 1;
    Platform::Log::Warning("Preference " + key + " holds " + std::to_string(value) + ", not 0 or 1: using " +
                           (defaultValue ? "1" : "0"));
    return defaultValue;
}

void StoreSwitch(const std::string& key, bool value) {
    // Passing the opposite value as the default makes an unknown stored value count as different.
    // With 7 stored and true to store, LoadSwitch gives false, so 1 is written over the 7.
    if (Preferences().HasKey(key) && LoadSwitch(key, !value) == value) return;
    Preferences().SetInt(key, value ? 1 : 0);
    Changed();
}

} // namespace

bool ComfortSettings::ReduceMotion() {
    // The device's wish stands in until a choice is stored, and also when the stored value is
    // neither 0 nor 1.
    return LoadSwitch(kReduceMotionKey, Platform::Services().Motion().PrefersReducedMotion());
}

void ComfortSettings::SetReduceMotion(bool reduce) { StoreSwitch(kReduceMotionKey, reduce); }

int ComfortSettings::TextScalePercent() {
    if (!Preferences().HasKey(kTextScaleKey)) return kTextScales[0];
    const int value = Preferences().GetInt(kTextScaleKey, kTextScales[0]);
    if (std::find(std::begin(kTextScales), std::end(kTextScales), value) != std::end(kTextScales)) return value;
    Platform::Log::Warning("Preference " + kTextScaleKey + " holds " + std::to_string(value) +
                           ", not 100, 125 or 150: using 100");
    return kTextScales[0];
}

void ComfortSettings::SetTextScalePercent(int percent) {
    // 112 is 12 from 100 and 13 from 125, so it becomes 100; 113 becomes 125. Values outside the
    // range land on the nearer end: 0 gives 100, 500 gives 150.
    const int* nearest = std::min_element(std::begin(kTextScales), std::end(kTextScales),
                                          [&](int a, int b) { return std::abs(a - percent) < std::abs(b - percent); });
    if (Preferences().HasKey(kTextScaleKey) && TextScalePercent() == *nearest) return;
    Preferences().SetInt(kTextScaleKey, *nearest);
    ApplyTextScale();
    Changed();
}

void ComfortSettings::ApplyTextScale() {
    // Without a current engine nothing is handed over; the stored value stays for a later call.
    if (Platform::Engine* engine = Platform::Engine::CurrentOrNull())
        engine->Service<Platform::UiSystem>().SetTextScale(TextScale());
}

int ComfortSettings::NextTextScalePercent() {
    const int current = TextScalePercent();
    // TextScalePercent returns only members of kTextScales, so the search succeeds and at + 1 is
    // at most the end.
    const int* at = std::find(std::begin(kTextScales), std::end(kTextScales), current);
    return (at + 1 == std::end(kTextScales)) ? kTextScales[0] : *(at + 1);
}

bool ComfortSettings::TapToMove() { return LoadSwitch(kTapToMoveKey, false); }

void ComfortSettings::SetTapToMove(bool tap) { StoreSwitch(kTapToMoveKey, tap); }

HandSide ComfortSettings::Hand() {
    if (!Preferences().HasKey(kHandSideKey)) return HandSide::Right;
    const std::string value = Preferences().GetString(kHandSideKey, "Right");
    if (value == "Right") return HandSide::Right;
    if (value == "Left") return HandSide::Left;
    Platform::Log::Warning("Preference " + kHandSideKey + " holds \"" + value + "\", not Right or Left: using Right");
    return HandSide::Right;
}

void ComfortSettings::SetHand(HandSide hand) {
    if (Preferences().HasKey(kHandSideKey) && Hand() == hand) return;
    Preferences().SetString(kHandSideKey, hand == HandSide::Left ? "Left" : "Right");
    Changed();
}

} // namespace Tovanel::ILVO
