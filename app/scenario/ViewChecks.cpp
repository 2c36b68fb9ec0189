// Checks of what a camera shows: where an object stands in its picture and which way it
// looks against an object's heading.
#include "app/scenario/Families.h"
#include "app/scenario/ScriptValues.h"
#include "engine/math/Mat4.h"
#include "engine/render/Render.h"
#include "engine/run/Engine.h"

#include <cmath>

namespace app::scenario {

namespace {

using SI = ScenarioInterpreter;

eng::Camera* cameraAt(SI& si, const std::string& path) {
    eng::GameObject* go = si.findObject(path);
    return go ? go->getComponent<eng::Camera>() : nullptr;
}

// The heading (degrees, 0 = +z, clockwise seen from above) of a direction, or NaN when it
// points straight up or down.
double headingOf(eng::Vec3 d) {
    if (d.x * d.x + d.z * d.z < 1e-8f) {
        return std::nan("");
    }
    return std::atan2(d.x, d.z) * eng::kRad2Deg;
}

} // namespace

Family viewFamily() {
    Family f;
    f.expectations = {
        // "expect on-screen CAMERA PATH X0 Y0 X1 Y1": PATH's position is in front of CAMERA
        // and inside that part of its picture (fractions from the top-left corner).
        {"on-screen",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 7, 7, "expect on-screen CAMERA PATH X0 Y0 X1 Y1");
             eng::Camera* camera = cameraAt(si, a[1]);
             eng::GameObject* go = si.findObject(a[2]);
             std::string what = "\"" + a[2] + "\" seen by \"" + a[1] + "\" within (" + a[3] + ", " +
                                a[4] + ")-(" + a[5] + ", " + a[6] + ")";
             if (!camera || !go) {
                 return Check::fail(what, !go ? "no object" : "no camera");
             }
             eng::Vec3 p = go->transform().position();
             eng::Vec4 clip = camera->projectionMatrix() *
                              (camera->worldToCameraMatrix() * eng::Vec4{p.x, p.y, p.z, 1});
             if (clip.w <= 0) {
                 return Check::fail(what, "behind the camera");
             }
             double x = (clip.x / clip.w + 1) / 2;
             double y = (1 - clip.y / clip.w) / 2;
             bool in = x >= SI::parseNumber(a[3]) && x <= SI::parseNumber(a[5]) &&
                       y >= SI::parseNumber(a[4]) && y <= SI::parseNumber(a[6]);
             return in ? Check::pass() : Check::fail(what, "at (" + fmt(x) + ", " + fmt(y) + ")");
         }},
        // "expect facing PATH OTHER DEGREES": seen from above, PATH's forward axis and
        // OTHER's differ by at most DEGREES.
        {"facing",
         [](SI& si, const Args& a) {
             SI::needArgs(a, 4, 4, "expect facing PATH OTHER DEGREES");
             eng::GameObject* one = si.findObject(a[1]);
             eng::GameObject* other = si.findObject(a[2]);
             std::string what =
                 "\"" + a[1] + "\" facing within " + a[3] + " degrees of \"" + a[2] + "\"";
             if (!one || !other) {
                 return Check::fail(what, "no object");
             }
             double h1 = headingOf(one->transform().forward());
             double h2 = headingOf(other->transform().forward());
             if (std::isnan(h1) || std::isnan(h2)) {
                 return Check::fail(what, "a forward axis pointing straight up or down");
             }
             double d = angleDiff(h1, h2);
             return d <= SI::parseNumber(a[3])
                        ? Check::pass()
                        : Check::fail(what, fmt(h1) + " against " + fmt(h2) + " degrees");
         }},
    };
    return f;
}

} // namespace app::scenario
