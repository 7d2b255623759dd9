/*
 * Keeps a set of enabled cameras per engine and converts points between window pixels and the
 * world. OnEnable and OnDisable maintain the set that Main and AllEnabled read. Conversions run in
 * a chain: the normalised viewport, fixed or letterboxed, becomes a pixel rectangle, which
 * ScreenToWorld and WorldToScreen map to and from the camera's axes.
 */
#include "platform/render/Camera.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/render/Screen.h"

#include <algorithm>

namespace Platform {
namespace {
// Enabled cameras of one engine, in the order they became enabled.
struct CameraSet {
    explicit CameraSet(Engine&) {}
    std::vector<Camera*> cameras;
};

void ReadViewport(Camera& c, const ContentValue& j, BindContext& ctx, const std::string& ptr) {
    // Reading into a separate report keeps the reader's own errors out of ctx, so a bad value
    // yields one message at ptr and leaves the camera's viewport as it was.
    std::array<float, 4> v{};
    ContentReport probe;
    BindContext local(probe, ctx.file, ctx.database);
    ReadValue(j, v, local, ptr);
    if (probe.HasErrors()) {
        ctx.Error(ptr, Expected("a viewport [x, y, width, height] in 0..1", j));
        return;
    }
    c.SetViewport({v[0], v[1], v[2], v[3]});
}
} // namespace

void Camera::Describe(Fields<Camera>& f) {
    f.Field("orthographicSize", &Camera::orthographicSize_)
        .Field("backgroundColor", &Camera::background_)
        .Field("clearBackground", &Camera::clearBackground_)
        .Field("letterbox", &Camera::letterbox_)
        .Field("targetAspect", &Camera::targetAspect_)
        .Field("depth", &Camera::depth_)
        .Field("main", &Camera::main_)
        .Custom("viewport", ReadViewport);
}

Camera* Camera::Main() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return nullptr;
    auto all = AllEnabled(*engine);
    // The list is sorted by depth, so the first match is the main camera with the lowest depth;
    // with none marked, the lowest camera stands in.
    for (Camera* c : all) {
        if (c->main_) return c;
    }
    return all.empty() ? nullptr : all.front();
}

std::vector<Camera*> Camera::AllEnabled(Engine& engine) {
    std::vector<Camera*> out = engine.Service<CameraSet>().cameras;
    // Sorts a copy, so the set keeps its enabling order, and the stable sort lets that order
    // decide between equal depths.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth_ < b->depth_; });
    return out;
}

void Camera::OnEnable() { GetEngine().Service<CameraSet>().cameras.push_back(this); }

void Camera::OnDisable() { std::erase(GetEngine().Service<CameraSet>().cameras, this); }

Rect Camera::LetterboxViewport(float screenAspect, float targetAspect) {
    if (screenAspect <= 0.0f || targetAspect <= 0.0f) return {0.0f, 0.0f, 1.0f, 1.0f};
    // Below 1 the window is narrower than the target, so the height shrinks: aspects 0.5 and 1
    // give a = 0.5 and {0, 0.25, 1, 0.5}. Swapped, a = 2 gives {0.25, 0, 0.5, 1}.
    float a = screenAspect / targetAspect;
    if (a < 1.0f) return {0.0f, (1.0f - a) * 0.5f, 1.0f, a};
    return {(1.0f - 1.0f / a) * 0.5f, 0.0f, 1.0f / a, 1.0f};
}

Rect Camera::Viewport(int screenWidth, int screenHeight) const {
    if (!letterbox_) return viewport_;
    // A height of 0 counts as 1 to avoid dividing by zero.
    return LetterboxViewport(static_cast<float>(screenWidth) / static_cast<float>(std::max(screenHeight, 1)),
                             targetAspect_);
}

Rect Camera::Viewport() const {
    const Screen& s = GetEngine().Service<Screen>();
    return Viewport(s.Width(), s.Height());
}

void Camera::SetViewport(Rect normalised) {
    viewport_ = normalised;
    letterbox_ = false;
}

Rect Camera::PixelViewport(int screenWidth, int screenHeight) const {
    Rect v = Viewport(screenWidth, screenHeight);
    return {v.x * screenWidth, v.y * screenHeight, v.width * screenWidth, v.height * screenHeight};
}

Vec3 Camera::ScreenToWorld(Vec3 screen, int screenWidth, int screenHeight) const {
    Rect px = PixelViewport(screenWidth, screenHeight);
    if (px.width <= 0.0f || px.height <= 0.0f) return GetTransform().Position();
    float halfH = orthographicSize_;
    float halfW = halfH * px.width / px.height;
    // Pixels become -1..1 across the viewport, then world units: with size 9.6 and a 1080x1920
    // viewport at the origin, halfW is 5.4, so x = 1080 gives 5.4 and x = 540 gives 0.
    Vec3 local{((screen.x - px.x) / px.width * 2.0f - 1.0f) * halfW,
               ((screen.y - px.y) / px.height * 2.0f - 1.0f) * halfH, 0.0f};
    const Transform& t = GetTransform();
    Vec3 offset = Quat::AboutZ(t.EulerAngles().z) * local;
    Vec3 p = t.Position();
    return {p.x + offset.x, p.y + offset.y, p.z + screen.z};
}

Vec3 Camera::ScreenToWorld(Vec3 screen) const {
    const Screen& s = GetEngine().Service<Screen>();
    return ScreenToWorld(screen, s.Width(), s.Height());
}

Vec3 Camera::WorldToScreen(Vec3 world, int screenWidth, int screenHeight) const {
    Rect px = PixelViewport(screenWidth, screenHeight);
    const Transform& t = GetTransform();
    Vec3 p = t.Position();
    // Reverses ScreenToWorld: the position comes off first, then the opposite turn; the other
    // order would rotate about the world origin.
    Vec3 local = Quat::AboutZ(-t.EulerAngles().z) * Vec3{world.x - p.x, world.y - p.y, 0.0f};
    float halfH = orthographicSize_;
    float halfW = px.height > 0.0f ? halfH * px.width / px.height : halfH;
    return {px.x + (local.x / halfW + 1.0f) * 0.5f * px.width, px.y + (local.y / halfH + 1.0f) * 0.5f * px.height,
            world.z - p.z};
}

Vec3 Camera::WorldToScreen(Vec3 world) const {
    const Screen& s = GetEngine().Service<Screen>();
    return WorldToScreen(world, s.Width(), s.Height());
}

} // namespace Platform
