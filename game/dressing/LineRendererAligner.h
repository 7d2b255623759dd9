#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Transform.h"

#include <vector>

namespace Platform {
class LineRenderer;
}

namespace Tovanel::ILVO {

/// Draws the line renderer on its object through the world positions of a list of objects,
/// every frame (a rope between moving posts, a string of lanterns). A point whose object is gone
/// stays where it was last. Content type "LineRendererAligner"; field "lineObjects".
class LineRendererAligner final : public Platform::Component {
public:
    Platform::LineRenderer* lineRenderer = nullptr;
    std::vector<Platform::Handle<Platform::Transform>> lineObjects;

    static void Describe(Platform::Fields<LineRendererAligner>& f);
    void Awake() override;
    void Update() override;
};

} // namespace Tovanel::ILVO
