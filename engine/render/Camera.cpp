/*
 * Works out the pixel size, aspect and matrices for drawing a camera, and keeps the engine's list
 * of enabled ones. The aspect, view and projection getters return a value set by code if there is
 * one, and otherwise derive it at the call, so lens or transform changes need no refresh. Enabling
 * and disabling keep the list and the object's drawable count in step; render() draws one camera
 * at once.
 */
#include "engine/render/Camera.h"

#include "engine/core/Subsystems.h"
#include "engine/io/Device.h"
#include "engine/render/RenderCodecs.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Zero stays zero, so a plane with no tilt along an axis picks the middle of that axis, not a
// corner.
float sign(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}
} // namespace

Camera* Camera::main() {
    Camera* found = nullptr;
    Subsystems::current().objects().forEachActive([&](GameObject& go) {
        if (go.tag() == "MainCamera") {
            // Straight over the components: asked every frame, it must not build a list.
            for (const auto& component : go.components()) {
                auto* c = dynamic_cast<Camera*>(component.get());
                // A tagged object whose camera is disabled leaves found null, so a later tagged
                // object can still supply one.
                if (c && component->handlesValid() && c->enabled()) {
                    found = c;
                    break;
                }
            }
        }
        return found != nullptr;
    });
    return found;
}

Camera* Camera::current(const Subsystems& engine) {
    return engine.cameras().drawing().get();
}

int Camera::pixelWidth() const {
    if (const RenderTexture* t = targetTexture.get()) {
        return t->width();
    }
    int screen = gameObject().engine().device().screenWidth;
    // Rounds to nearest, halves up: width 0.5 of a 1281-pixel screen gives 641. The same minimum
    // of 1 on the height keeps aspect() from dividing by zero.
    return std::max(1, static_cast<int>(std::lround(rect.width * static_cast<float>(screen))));
}

int Camera::pixelHeight() const {
    if (const RenderTexture* t = targetTexture.get()) {
        return t->height();
    }
    int screen = gameObject().engine().device().screenHeight;
    return std::max(1, static_cast<int>(std::lround(rect.height * static_cast<float>(screen))));
}

float Camera::aspect() const {
    if (aspect_) {
        return *aspect_;
    }
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Mat4 Camera::worldToCameraMatrix() const {
    if (worldToCamera_) {
        return *worldToCamera_;
    }
    const Transform& t = transform();
    Quat inv = t.rotation().inverse();
    // The translation applies first, then the inverse rotation. An unrotated camera at (0, 0, -10)
    // sees the world origin at z = 10.
    return Mat4::rotation(inv) * Mat4::translation(-t.position());
}

Mat4 Camera::projectionMatrix() const {
    if (projection_) {
        return *projection_;
    }
    if (orthographic) {
        return Mat4::orthographic(orthographicSize, aspect(), nearClipPlane, farClipPlane);
    }
    return Mat4::perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Mat4 Camera::calculateObliqueMatrix(Vec4 clipPlane) const {
    // The near plane of clip space is row 3 + row 4; making row 3 = a C - row 4 turns it
    // into a C. The scale a puts the far plane through the frustum corner opposite the
    // clip plane, so nothing the camera could see is lost behind it.
    Mat4 p = projectionMatrix();
    Mat4 inverse = p.inverse();
    // Planes transform by the inverse transpose of the matrix that transforms points.
    Vec4 clipSpacePlane = inverse.transposed() * clipPlane;
    Vec4 corner{sign(clipSpacePlane.x), sign(clipSpacePlane.y), 1, 1};
    Vec4 q = inverse * corner;
    Vec4 w = p.row(3);
    // q projects to a corner with w = 1, so dot(w, q) is 1. The new row gives z = 2 - 1 = 1 there,
    // on the far plane; where the clip plane's equation is 0 it gives z = -w, the near plane.
    float a = 2.0f * Vec4::dot(w, q) / Vec4::dot(clipPlane, q);
    p.setRow(2, {a * clipPlane.x - w.x, a * clipPlane.y - w.y, a * clipPlane.z - w.z,
                 a * clipPlane.w - w.w});
    return p;
}

void Camera::onEnable() {
    gameObject().engine().cameras().add(*this);
    gameObject().countDrawable(1);
}

void Camera::onDisable() {
    gameObject().engine().cameras().remove(*this);
    gameObject().countDrawable(-1);
}

void CameraList::add(Camera& camera) {
    // Handles whose camera is gone are dropped here and in remove(), so the list doesn't pile up
    // dead entries.
    std::erase_if(cameras_, [](const Handle<Camera>& h) { return !h; });
    cameras_.emplace_back(&camera);
}

void CameraList::remove(Camera& camera) {
    std::erase_if(cameras_, [&](const Handle<Camera>& h) { return !h || h.get() == &camera; });
}

void Camera::render() {
    CameraList& cameras = gameObject().engine().cameras();
    // A copy, since setDrawing overwrites what drawing() refers to. Putting it back on both exits
    // lets one camera render inside another's draw.
    Handle<Camera> previous = cameras.drawing();
    cameras.setDrawing(Handle<Camera>(this));
    Renderer& renderer = gameObject().engine().renderer();
    try {
        renderer.renderCamera(*this);
    } catch (...) {
        cameras.setDrawing(previous);
        throw;
    }
    cameras.setDrawing(previous);
    if (RenderTexture* t = targetTexture.get()) {
        t->noteRendered();
    }
}

void Camera::registerType(TypeRegistry& r) {
    r.component<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("rect", &Camera::rect)
        .field("cullingMask", &Camera::cullingMask)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("targetTexture", &Camera::targetTexture)
        .op("render", &Camera::render);
}

} // namespace eng
