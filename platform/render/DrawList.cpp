/*
 * Collects a frame's quads and puts them into draw order. AddQuad and AddText both end in Add,
 * which stamps each item with the running number that Sort uses as its last key. Additions go to
 * the end of the list, so Sort has to follow the last one.
 */
#include "platform/render/DrawList.h"

#include "platform/engine/Transform.h"
#include "platform/render/TextCache.h"

#include <algorithm>

namespace Platform {

Affine2 Affine2::FromTransform(const Transform& t) {
    // Subtracting the transformed origin from two transformed unit points leaves the axes:
    // unrotated at (5, 2) with scale 2, (1, 0) lands on (7, 2), so axisX is (2, 0).
    Vec3 o = t.TransformPoint(Vec3::Zero());
    Vec3 x = t.TransformPoint({1.0f, 0.0f, 0.0f});
    Vec3 y = t.TransformPoint({0.0f, 1.0f, 0.0f});
    return {{o.x, o.y}, {x.x - o.x, x.y - o.y}, {y.x - o.x, y.y - o.y}};
}

void DrawList::Add(DrawItem item) {
    item.sequence = sequence_++;
    items_.push_back(std::move(item));
}

void DrawList::AddQuad(DrawSpace space, int group, int order, std::shared_ptr<const Image> texture,
                       const Affine2& placement, Rect local, Rgba colour, bool flipX, bool flipY,
                       std::optional<Rect> clip) {
    DrawItem item;
    item.space = space;
    item.group = group;
    item.order = order;
    item.texture = std::move(texture);
    item.corners = {placement.Apply({local.x, local.y}), placement.Apply({local.XMax(), local.y}),
                    placement.Apply({local.XMax(), local.YMax()}), placement.Apply({local.x, local.YMax()})};
    float u0 = flipX ? 1.0f : 0.0f;
    float u1 = 1.0f - u0;
    // v counts from the top row, so the bottom corners take 1 unless flipped.
    float vBottom = flipY ? 0.0f : 1.0f;
    float vTop = 1.0f - vBottom;
    item.uvs = {Vec2{u0, vBottom}, Vec2{u1, vBottom}, Vec2{u1, vTop}, Vec2{u0, vTop}};
    item.colors = {colour, colour, colour, colour};
    item.clip = clip;
    Add(std::move(item));
}

Vec2 DrawList::AddText(const TextRun& run) {
    if (!textCache_ || !run.font || run.text.empty()) return Vec2::Zero();
    std::shared_ptr<const Image> image =
        textCache_->Rasterize(*run.font, run.pixelSize, run.text, run.alignment, run.wrapPixels);
    if (!image) return Vec2::Zero();
    float w = image->Width() * run.unitsPerPixel;
    float h = image->Height() * run.unitsPerPixel;
    // Relies on TextAnchor running in rows of three from the top: MiddleRight is 5, so column 2
    // gives x = -w and row 1 gives y = -h / 2.
    int a = static_cast<int>(run.anchor);
    float x = (a % 3 == 0) ? 0.0f : (a % 3 == 1 ? -w * 0.5f : -w);
    float y = (a / 3 == 0) ? -h : (a / 3 == 1 ? -h * 0.5f : 0.0f);
    AddQuad(run.space, run.group, run.order, std::move(image), run.placement, {x, y, w, h}, run.color, false, false,
            run.clip);
    return {w, h};
}

void DrawList::Sort() {
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.space != b.space) return a.space == DrawSpace::World;
        if (a.group != b.group) return a.group < b.group;
        if (a.order != b.order) return a.order < b.order;
        // std::sort is not stable, so the sequence keeps equal keys in submission order.
        return a.sequence < b.sequence;
    });
}

} // namespace Platform
