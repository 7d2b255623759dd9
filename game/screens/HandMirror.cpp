/*
 * Places a control for the playing hand: Awake subscribes to comfort changes and applies the
 * current setting, and later changes run the same Apply, which works from the place recorded on
 * its first run.
 */
#include "game/screens/HandMirror.h"

#include "game/comfort/ComfortSettings.h"

#include "platform/ui/RectTransform.h"

namespace Tovanel::ILVO {

ControlPlace ControlPlace::Of(const Platform::RectTransform& rect) {
    return {rect.AnchorMin(), rect.AnchorMax(), rect.Pivot(), rect.AnchoredPosition()};
}

void ControlPlace::ApplyTo(Platform::RectTransform& rect) const {
    if (ControlPlace::Of(rect) == *this) return;
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(anchoredPosition);
}

// Only x values change: pivot 1 with offset -20 becomes pivot 0 with offset 20.
ControlPlace MirroredPlace(const ControlPlace& place) {
    // The anchors swap ends as they flip: a span from 0.7 to 1 becomes one from 0 to 0.3.
    return {{1.0f - place.anchorMax.x, place.anchorMin.y},
            {1.0f - place.anchorMin.x, place.anchorMax.y},
            {1.0f - place.pivot.x, place.pivot.y},
            {-place.anchoredPosition.x, place.anchoredPosition.y}};
}

void HandMirror::Describe(Platform::Fields<HandMirror>& f) {
    f.Field("mirror", &HandMirror::mirror).Field("leftHandShift", &HandMirror::leftHandShift);
}

void HandMirror::Awake() {
    ComfortSettings::OnChanged.Add<&HandMirror::OnComfortChanged>(this);
    Apply();
}

void HandMirror::OnDestroy() { ComfortSettings::OnChanged.Forget(this); }

void HandMirror::OnComfortChanged(const void* /*sender*/) { Apply(); }

void HandMirror::Apply() {
    auto* rect = GetComponent<Platform::RectTransform>();
    if (!rect) return;
    // Recorded once, before the first write; a later reading could take an already mirrored place
    // for the authored one.
    if (!known_) {
        authored_ = ControlPlace::Of(*rect);
        known_ = true;
    }
    ControlPlace wanted = authored_;
    if (ComfortSettings::Hand() == HandSide::Left) {
        if (mirror) wanted = MirroredPlace(wanted);
        // Added after the mirroring, so its sign is not flipped; starting from authored_ keeps
        // repeated calls from adding the shift twice.
        wanted.anchoredPosition += leftHandShift;
    }
    wanted.ApplyTo(*rect);
}

} // namespace Tovanel::ILVO
