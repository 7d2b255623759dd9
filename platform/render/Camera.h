#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Rgba.h"
#include "platform/engine/Vec3.h"
#include "platform/render/Rect.h"

#include <vector>

namespace Platform {

template <class T>
class Fields;

/// An orthographic camera looking down -z at the xy plane from its object's position (turned
/// with the object about z). It shows 2 * OrthographicSize() world units vertically inside its
/// viewport. Screen coordinates are pixels with the origin at the lower-left corner of the
/// window; the viewport is given in normalised window coordinates (0..1, lower-left origin).
///
/// By default the viewport letterboxes (bars above and below) or pillarboxes (bars left and
/// right) to the target aspect, 9:16, for whatever the window size is; SetViewport fixes it
/// instead and switches that off.
class Camera : public Component {
public:
    static constexpr float kDefaultOrthographicSize = 9.6f;
    static constexpr float kDefaultTargetAspect = 9.0f / 16.0f;

    /// The camera marked main with the lowest depth among enabled ones (else any enabled
    /// camera), in the current engine; nullptr when there is none.
    [[nodiscard]] static Camera* Main();
    /// Every enabled camera of an engine, lowest depth first (the draw order).
    [[nodiscard]] static std::vector<Camera*> AllEnabled(Engine& engine);

    [[nodiscard]] float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float halfHeightUnits) { orthographicSize_ = halfHeightUnits; }
    [[nodiscard]] Rgba BackgroundColor() const { return background_; }
    void SetBackgroundColor(Rgba c) { background_ = c; }
    /// Whether the camera fills its viewport with the background colour before drawing.
    [[nodiscard]] bool ClearsBackground() const { return clearBackground_; }
    void SetClearsBackground(bool clear) { clearBackground_ = clear; }
    [[nodiscard]] float Depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    [[nodiscard]] bool IsMain() const { return main_; }
    void SetMain(bool main) { main_ = main; }

    /// The normalised viewport rectangle in use for a window of that size.
    [[nodiscard]] Rect Viewport(int screenWidth, int screenHeight) const;
    /// The normalised viewport for the current screen size.
    [[nodiscard]] Rect Viewport() const;
    /// Fixes the normalised viewport and turns automatic letterboxing off.
    void SetViewport(Rect normalised);
    [[nodiscard]] bool Letterboxes() const { return letterbox_; }
    /// Turns automatic letterboxing to the target aspect on or off.
    void SetLetterbox(bool on) { letterbox_ = on; }
    [[nodiscard]] float TargetAspect() const { return targetAspect_; }
    void SetTargetAspect(float widthOverHeight) { targetAspect_ = widthOverHeight; }
    /// The letterboxed viewport for a screen aspect (width / height) and a target aspect.
    [[nodiscard]] static Rect LetterboxViewport(float screenAspect, float targetAspect);

    /// The viewport in pixels (lower-left origin).
    [[nodiscard]] Rect PixelViewport(int screenWidth, int screenHeight) const;

    /// Screen pixels -> world point; screen.z is the distance in front of the camera, so the
    /// result's z is the camera's z + screen.z.
    [[nodiscard]] Vec3 ScreenToWorld(Vec3 screen, int screenWidth, int screenHeight) const;
    [[nodiscard]] Vec3 ScreenToWorld(Vec3 screen) const;
    /// World point -> screen pixels; the result's z is the world z minus the camera's z.
    [[nodiscard]] Vec3 WorldToScreen(Vec3 world, int screenWidth, int screenHeight) const;
    [[nodiscard]] Vec3 WorldToScreen(Vec3 world) const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(Fields<Camera>& f);

private:
    float orthographicSize_ = kDefaultOrthographicSize;
    Rgba background_ = {0.0f, 0.0f, 0.0f, 1.0f};
    bool clearBackground_ = true;
    Rect viewport_ = {0.0f, 0.0f, 1.0f, 1.0f};
    bool letterbox_ = true;
    float targetAspect_ = kDefaultTargetAspect;
    float depth_ = 0.0f;
    bool main_ = true;
};

} // namespace Platform
