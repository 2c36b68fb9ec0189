/*
 * Converts three UI enums to and from their names in JSON. Each enum has one constant table of
 * value and name pairs, and its codec's expected(), read() and write() all forward to that table,
 * so the names listed, accepted and written cannot drift apart.
 */
#include "engine/ui/UiCodecs.h"

#include "engine/reflect/EnumNames.h"

namespace eng {

namespace {

// The second template argument matches the number of rows, so a new enumerator needs both a row
// and a higher count.
const EnumNames<ScaleMode, 2> kScaleModes{{{
    {ScaleMode::ConstantPixelSize, "constantPixelSize"},
    {ScaleMode::ScaleWithScreenSize, "scaleWithScreenSize"},
}}};

// The names are separate strings: renaming an enumerator leaves the data format alone, while
// editing a string changes it.
const EnumNames<TextAnchor, 9> kTextAnchors{{{
    {TextAnchor::UpperLeft, "upperLeft"},
    {TextAnchor::UpperCenter, "upperCenter"},
    {TextAnchor::UpperRight, "upperRight"},
    {TextAnchor::MiddleLeft, "middleLeft"},
    {TextAnchor::MiddleCenter, "middleCenter"},
    {TextAnchor::MiddleRight, "middleRight"},
    {TextAnchor::LowerLeft, "lowerLeft"},
    {TextAnchor::LowerCenter, "lowerCenter"},
    {TextAnchor::LowerRight, "lowerRight"},
}}};

const EnumNames<Navigation, 2> kNavigations{{{
    {Navigation::Automatic, "automatic"},
    {Navigation::None, "none"},
}}};

} // namespace

std::string Codec<Navigation>::expected() {
    return kNavigations.list();
}

// No default is set here; what out holds after an unknown name is up to the table's read().
void Codec<Navigation>::read(Navigation& out, JsonValue v, LoadContext& ctx) {
    kNavigations.read(out, v, ctx);
}

Json Codec<Navigation>::write(Navigation v) {
    return kNavigations.write(v);
}

std::string Codec<ScaleMode>::expected() {
    return kScaleModes.list();
}

void Codec<ScaleMode>::read(ScaleMode& out, JsonValue v, LoadContext& ctx) {
    kScaleModes.read(out, v, ctx);
}

Json Codec<ScaleMode>::write(ScaleMode v) {
    return kScaleModes.write(v);
}

std::string Codec<TextAnchor>::expected() {
    return kTextAnchors.list();
}

void Codec<TextAnchor>::read(TextAnchor& out, JsonValue v, LoadContext& ctx) {
    kTextAnchors.read(out, v, ctx);
}

Json Codec<TextAnchor>::write(TextAnchor v) {
    return kTextAnchors.write(v);
}

} // namespace eng
