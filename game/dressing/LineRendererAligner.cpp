/*
 * Copies the world positions of the listed objects into the line on each Update, index for index,
 * using the renderer looked up once in Awake.
 */
#include "game/dressing/LineRendererAligner.h"

#include "platform/content/Registration.h"
#include "platform/render/LineRenderer.h"
#include "platform/services/Log.h"

namespace Tovanel::ILVO {
void LineRendererAligner::Describe(Platform::Fields<LineRendererAligner>& f) {
    f.Field("lineObjects", &LineRendererAligner::lineObjects);
}

void LineRendererAligner::Awake() {
    lineRenderer = GetComponent<Platform::LineRenderer>();
    if (!lineRenderer) Platform::Log::Warning("LineRendererAligner without a line renderer on: " + Name());
}

void LineRendererAligner::Update() {
    if (!lineRenderer) return;
    const int count = static_cast<int>(lineObjects.size());
    // The list sets the number of points; an empty one gives a line without points.
    if (lineRenderer->PositionCount() != count) lineRenderer->SetPositionCount(count);
    for (int i = 0; i < count; ++i) {
        // A missing object keeps its index, so the points after it do not move up.
        if (const Platform::Transform* point = lineObjects[static_cast<std::size_t>(i)].Get())
            lineRenderer->SetPosition(i, point->Position());
    }
}

} // namespace Tovanel::ILVO
