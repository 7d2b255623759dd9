/*
 * Turns device events into per-frame touch, mouse, key and text state. BeginFrame opens a frame by
 * dropping finished touches and clearing one-frame flags, so the On... handlers must run after it
 * for their events to show in that frame. A press and release arriving within one frame are split
 * over two: the release is held back as pending and the next BeginFrame publishes it. Handlers
 * that report to the observer do so before they change any state.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {
bool IsFinished(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }
bool IsFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
} // namespace

const char* TouchPhaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: return "canceled";
    }
    return "?";
}

void Input::BeginFrame() {
    // A touch that ended stays readable for the frame in which its end showed, and goes here.
    std::erase_if(touches_, [](const TouchSlot& s) { return IsFinished(s.touch.phase) && !s.pendingEnd; });
    for (TouchSlot& s : touches_) {
        s.touch.deltaPosition = Vec2::Zero();
        s.frameStart = s.touch.position;
        if (s.pendingEnd) {
            s.pendingEnd = false;
            s.touch.phase = s.endPhase;
        } else {
            s.touch.phase = TouchPhase::Stationary;
        }
    }
    for (ButtonState& b : buttons_) {
        b.downThisFrame = false;
        b.upThisFrame = false;
        if (b.pendingUp) {
            b.pendingUp = false;
            b.held = false;
            b.upThisFrame = true;
        }
    }
    // Movement is measured from here, so the next frame's delta starts at zero.
    mouseFrameStart_ = mousePosition_;
    keysDown_.fill(false);
    anyKeyDown_ = false;
    typedText_.clear();
}

const Touch& Input::GetTouch(int index) const {
    static const Touch kNone{0, Vec2::Zero(), Vec2::Zero(), TouchPhase::Canceled};
    if (index < 0 || index >= TouchCount()) return kNone;
    return touches_[static_cast<std::size_t>(index)].touch;
}

// Skips touches that have ended or are about to, because the device may reuse a finger number
// while the old slot is still listed.
Input::TouchSlot* Input::LiveSlot(std::int64_t deviceFinger) {
    for (TouchSlot& s : touches_) {
        if (s.deviceFinger == deviceFinger && !s.pendingEnd && !IsFinished(s.touch.phase)) return &s;
    }
    return nullptr;
}

// Picks the lowest id no listed touch holds: with 0 and 2 taken it gives 1. Ended touches keep
// theirs until BeginFrame removes them.
int Input::FreeFingerId() const {
    for (int id = 0;; ++id) {
        bool used =
            std::any_of(touches_.begin(), touches_.end(), [id](const TouchSlot& s) { return s.touch.fingerId == id; });
        if (!used) return id;
    }
}

void Input::EndTouch(TouchSlot& slot, TouchPhase phase, Vec2 position) {
    slot.touch.position = position;
    slot.touch.deltaPosition = position - slot.frameStart;
    if (slot.touch.phase == TouchPhase::Began) {
        // Keep Began visible for this frame; the end shows in the next.
        slot.pendingEnd = true;
        slot.endPhase = phase;
    } else {
        slot.touch.phase = phase;
    }
}

void Input::OnTouch(TouchAction action, std::int64_t deviceFinger, Vec2 positionPx) {
    if (!IsFinite(positionPx)) return;
    if (observer_) observer_->OnTouch(action, deviceFinger, positionPx);
    TouchSlot* slot = LiveSlot(deviceFinger);
    switch (action) {
    case TouchAction::Down: {
        // A second down without an up in between: the device lost the lift; the old touch ends.
        if (slot) EndTouch(*slot, TouchPhase::Canceled, slot->touch.position);
        TouchSlot s;
        s.touch.fingerId = FreeFingerId();
        s.touch.position = positionPx;
        s.touch.phase = TouchPhase::Began;
        s.deviceFinger = deviceFinger;
        s.frameStart = positionPx;
        // This may reallocate touches_, so slot must not be used afterwards.
        touches_.push_back(s);
        break;
    }
    case TouchAction::Move:
        if (!slot) return; // a finger that went down before we listened
        slot->touch.position = positionPx;
        slot->touch.deltaPosition = positionPx - slot->frameStart;
        if (slot->touch.phase != TouchPhase::Began) {
            // Compared with the frame's start, not the previous event: going from x 10 to 15 and
            // back to 10 within one frame reads as stationary.
            slot->touch.phase = positionPx == slot->frameStart ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        break;
    case TouchAction::Up:
    case TouchAction::Cancel:
        if (!slot) return;
        EndTouch(*slot, action == TouchAction::Up ? TouchPhase::Ended : TouchPhase::Canceled, positionPx);
        break;
    }
}

void Input::CancelAllTouches() {
    for (TouchSlot& s : touches_) {
        if (!s.pendingEnd && !IsFinished(s.touch.phase)) EndTouch(s, TouchPhase::Canceled, s.touch.position);
    }
}

void Input::OnMouseMotion(Vec2 positionPx) {
    if (!IsFinite(positionPx)) return;
    if (observer_) observer_->OnMouseMotion(positionPx);
    if (!hasMousePosition_) {
        // The first position ever known is no movement.
        hasMousePosition_ = true;
        mouseFrameStart_ = positionPx;
    }
    mousePosition_ = positionPx;
}

void Input::OnMouseButton(MouseButton button, bool down, Vec2 positionPx) {
    if (!IsFinite(positionPx)) return;
    if (observer_) observer_->OnMouseButton(button, down, positionPx);
    InputObserver* observer = observer_;
    observer_ = nullptr; // the button's own position is not a separate move
    OnMouseMotion(positionPx);
    observer_ = observer;
    ButtonState& b = buttons_[static_cast<std::size_t>(button)];
    if (down) {
        if (b.pendingUp) {
            b.pendingUp = false; // pressed again within the frame: still one press
        } else if (!b.held) {
            b.held = true;
            b.downThisFrame = true;
            b.downPosition = positionPx;
        }
    } else if (b.held) {
        // The button stays held for the rest of this frame, so a quick click is seen both as held
        // and as pressed; BeginFrame then reports the release.
        if (b.downThisFrame) {
            b.pendingUp = true;
        } else {
            b.held = false;
            b.upThisFrame = true;
        }
    }
}

void Input::OnKey(Key key, bool down, bool repeat) {
    // Only fresh presses count, so keysDown_ says nothing about a key still being held.
    if (!down || repeat) return;
    if (observer_) observer_->OnKey(key);
    keysDown_[static_cast<std::size_t>(key)] = true;
    anyKeyDown_ = true;
}

void Input::OnText(std::string_view utf8) {
    if (observer_) observer_->OnText(utf8);
    // Several text events in one frame join up in order of arrival.
    typedText_.append(utf8);
}

void Input::OnGyro(Vec3 rate) {
    // A non-finite reading is dropped and the last good rate stays; BeginFrame does not reset it
    // either.
    if (!std::isfinite(rate.x) || !std::isfinite(rate.y) || !std::isfinite(rate.z)) return;
    gyroRate_ = rate;
}

} // namespace Platform
