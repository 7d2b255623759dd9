/*
 * Turns input events into lines of replay text stamped with the current frame number. Nothing is
 * written until Open succeeds; BeginFrame then sets the stamp that following events share. The
 * handlers remember which fingers are down and whether the left button is held, so that the replay
 * reader never meets a move of a finger that has not begun or a second press without a lift.
 */
#include "platform/input/InputRecorder.h"

#include "platform/input/ReplayTokens.h"
#include "platform/input/ReplayVocabulary.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Platform {

bool InputRecorder::Open(const std::filesystem::path& path, int screenWidthPx, int screenHeightPx, std::string& error) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = path.string() + ": cannot be written";
        return false;
    }
    out_ << "# recorded by ilvo --record; frames are 1/60 s from the start of play\n"
         << "reference " << screenWidthPx << ' ' << screenHeightPx << '\n';
    out_.flush();
    return true;
}

void InputRecorder::BeginFrame(double seconds) {
    // The small addition keeps a product that rounding left just under a whole number out of the
    // earlier frame: 0.05 s gives about 3, hence frame 4.
    const double frames = std::floor(std::max(0.0, seconds) * kFramesPerSecond + 1e-6);
    frame_ = std::max<std::uint64_t>(frame_, static_cast<std::uint64_t>(frames) + 1);
}

void InputRecorder::Flush() { out_.flush(); }

void InputRecorder::Line(const std::string& event) {
    if (!out_) return;
    out_ << frame_ << ' ' << event << '\n';
    ++written_;
}

std::string InputRecorder::Position(Vec2 p) { return fmt::format("{} {}", p.x, p.y); }

void InputRecorder::OnTouch(TouchAction action, std::int64_t deviceFinger, Vec2 positionPx) {
    auto it = fingers_.find(deviceFinger);
    if (action == TouchAction::Down && it == fingers_.end()) {
        // The lowest number no held finger has: with 0 and 2 in use, the new finger gets 1.
        int free = 0;
        while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == free; })) ++free;
        it = fingers_.emplace(deviceFinger, free).first;
    } else if (it == fingers_.end()) {
        return; // a finger that was down before the recording began
    } else if (action == TouchAction::Down) {
        // A lost lift: the replay must see the finger end before it comes down again.
        Line(fmt::format("touch canceled {} {}", it->second, Position(positionPx)));
    }
    Line(fmt::format("touch {} {} {}", ReplayText::TouchActionWord(action), it->second, Position(positionPx)));
    if (action == TouchAction::Up || action == TouchAction::Cancel) fingers_.erase(it);
}

void InputRecorder::OnMouseMotion(Vec2 positionPx) { Line("mouse move " + Position(positionPx)); }

void InputRecorder::OnMouseButton(MouseButton button, bool down, Vec2 positionPx) {
    // leftHeld_ starts false, so a release whose press was not recorded is skipped too.
    if (button != MouseButton::Left || down == leftHeld_) return;
    leftHeld_ = down;
    Line(std::string("mouse ") + (down ? "down " : "up ") + Position(positionPx));
}

void InputRecorder::OnKey(Key key) { Line(std::string("key ") + ReplayText::KeyWord(key)); }

void InputRecorder::OnText(std::string_view utf8) {
    // A newline would end the line; the game reads no control characters from typing.
    std::string text;
    for (const char c : utf8) {
        // Without the cast, a signed char would make the bytes of non-ASCII UTF-8 negative and
        // drop them.
        if (static_cast<unsigned char>(c) >= 0x20) text += c;
    }
    if (!text.empty()) Line("text " + ReplayText::Quote(text));
}

} // namespace Platform
