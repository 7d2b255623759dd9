/*
 * Holds a number within a range and mirrors it in the anchors of a fill and a handle rect. Pointer
 * input becomes a fraction along the slider's rect, then a value, and ends in Set, which clamps,
 * stores, redraws and notifies in that order. Awake alone writes the value without Set.
 */
#include "platform/ui/Slider.h"

#include "platform/content/Registration.h"
#include "platform/engine/MathF.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Platform {

void Slider::Describe(Fields<Slider>& f) {
    f.Base<Selectable>()
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("value", &Slider::value_)
        .Field("wholeNumbers", &Slider::wholeNumbers_)
        .Field("direction", &Slider::direction_)
        .Field("fillRect", &Slider::fillRect_)
        .Field("handleRect", &Slider::handleRect_)
        .Field("onValueChanged", &Slider::onValueChanged_);
}

void Slider::Awake() {
    // Content may give a value outside its range; it is read as the nearest valid one.
    value_ = Clamp(value_);
    // Called directly because Set would skip the drawing for an unchanged value and would notify
    // handlers of a changed one.
    UpdateVisuals();
}

float Slider::Clamp(float v) const {
    // The limits may be given in descending order, while clamping needs the lower one first.
    float lo = std::min(minValue_, maxValue_);
    float hi = std::max(minValue_, maxValue_);
    // NaN equals nothing, not even itself, so once stored it would make the unchanged test in Set
    // fail on each call.
    if (std::isnan(v)) v = lo;
    v = MathF::Clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::Set(float value, bool notify) {
    float v = Clamp(value);
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (!notify) return;
    // A handler may destroy this slider or change its bindings. The copied list stays valid
    // meanwhile, and the handle is tested before the member event is touched.
    Handle<Slider> self(this);
    std::vector<HandlerBinding> handlers = onValueChanged_;
    InvokeAll(handlers, ContentValue(v));
    if (self) onValueChangedEvent_.Invoke(v);
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::SetRange(float minValue, float maxValue) {
    minValue_ = minValue;
    maxValue_ = maxValue;
    Set(value_, true);
    // Set returns early when the value stays the same, yet its place in the range can move: 5 lies
    // at 0.5 in 0..10 but at 0.25 in 0..20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
}

float Slider::NormalizedValue() const {
    if (minValue_ == maxValue_) return 0.0f;
    return MathF::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue_ + (maxValue_ - minValue_) * MathF::Clamp01(t)); }

void Slider::SetFillRect(RectTransform* fill) {
    fillRect_ = fill;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
    handleRect_ = handle;
    UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
    bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    float t = NormalizedValue();
    int axis = vertical ? 1 : 0;
    auto component = [](Vec2& v, int a) -> float& { return a == 0 ? v.x : v.y; };
    if (RectTransform* fill = fillRect_.Get()) {
        // Both anchors are read first so that the other axis keeps its values. At t = 0.3 the fill
        // spans 0 to 0.3, or 0.7 to 1 when reversed, with the handle at 0.7.
        Vec2 lo = fill->AnchorMin();
        Vec2 hi = fill->AnchorMax();
        component(lo, axis) = reversed ? 1.0f - t : 0.0f;
        component(hi, axis) = reversed ? 1.0f : t;
        fill->SetAnchorMin(lo);
        fill->SetAnchorMax(hi);
    }
    if (RectTransform* handle = handleRect_.Get()) {
        Vec2 lo = handle->AnchorMin();
        Vec2 hi = handle->AnchorMax();
        component(lo, axis) = component(hi, axis) = reversed ? 1.0f - t : t;
        handle->SetAnchorMin(lo);
        handle->SetAnchorMax(hi);
    }
}

void Slider::SetFromPointer(const PointerEventData& data) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    UiRect r = rt->Rect();
    Vec2 local;
    if (!rt->ScreenToLocal(data.position, local)) return;
    bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
    bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    // Uses the absolute pointer position, not a drag delta. With x from -50 to 50, a local x of 25
    // gives 0.75, or 0.25 when reversed.
    float t = vertical ? MathF::InverseLerp(r.min.y, r.max.y, local.y) : MathF::InverseLerp(r.min.x, r.max.x, local.x);
    SetNormalizedValue(reversed ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    // The base goes first so that the press tint and selection are in place before value handlers
    // run.
    Selectable::OnPointerDown(data);
    if (IsInteractable() && data.button == PointerButton::Left) SetFromPointer(data);
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsInteractable() && data.button == PointerButton::Left) SetFromPointer(data);
}

} // namespace Platform
