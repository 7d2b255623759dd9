#pragma once

#include "platform/content/HandlerBinding.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

#include <vector>

namespace Platform {

class RectTransform;

/// A value between minValue and maxValue set by pressing or dragging along the slider's rect
/// (left to right, or another direction). With wholeNumbers the value is rounded. A change
/// of value runs the "onValueChanged" handlers bound in content (an open argument receives
/// the value) and then OnValueChanged() listeners. The fill rect's anchors span the value
/// from the start edge; the handle rect's anchors sit at the value.
class Slider final : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    static void Describe(Fields<Slider>& f);

    [[nodiscard]] float Value() const { return value_; }
    /// Sets the value (clamped, rounded with wholeNumbers); notifies when it changed.
    void SetValue(float value);
    /// Sets the value without notifying anyone.
    void SetValueWithoutNotify(float value);
    [[nodiscard]] float MinValue() const { return minValue_; }
    [[nodiscard]] float MaxValue() const { return maxValue_; }
    /// Sets the range; the value is clamped into it (and notifies when that changed it).
    void SetRange(float minValue, float maxValue);
    [[nodiscard]] bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);
    /// Where the value lies in the range, 0..1.
    [[nodiscard]] float NormalizedValue() const;
    void SetNormalizedValue(float t);
    void SetFillRect(RectTransform* fill);
    void SetHandleRect(RectTransform* handle);
    void SetDirection(Direction d);

    [[nodiscard]] UiEvent<float>& OnValueChanged() { return onValueChangedEvent_; }

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void Awake() override;

private:
    [[nodiscard]] float Clamp(float v) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& data);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    float value_ = 0.0f;
    bool wholeNumbers_ = false;
    Direction direction_ = Direction::LeftToRight;
    Handle<RectTransform> fillRect_;
    Handle<RectTransform> handleRect_;
    std::vector<HandlerBinding> onValueChanged_;
    UiEvent<float> onValueChangedEvent_;
};

} // namespace Platform
