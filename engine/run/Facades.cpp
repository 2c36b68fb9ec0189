// The game-facing facades over the current engine: time, preferences, scenes and objects.
#include "engine/io/PrefStore.h"
#include "engine/io/Prefs.h"
#include "engine/run/Engine.h"
#include "engine/scene/Scenes.h"
#include "engine/time/Time.h"

namespace eng {

namespace Time {
// Gives game code free functions over the current engine, which is looked up on each call. Time
// reads the engine's clock and narrows its doubles to float. The typed preference functions turn a
// key into its name and go through the untyped ones, which use the engine's preference store.
// Scene and object calls pass to the engine unchanged, so their results and failures are the
// engine's own.
float deltaTime() {
    return static_cast<float>(Engine::current().clock().deltaTime);
}
float unscaledDeltaTime() {
    return static_cast<float>(Engine::current().clock().realDelta);
}
// Precision falls as the value grows: from 131072 seconds, about 36 hours, neighbouring floats are
// 1/64 second apart, nearly a whole frame at 60 per second. Sum deltaTime() for fine timing in
// long runs.
float time() {
    return static_cast<float>(Engine::current().clock().time);
}
float unscaledTime() {
    return static_cast<float>(Engine::current().clock().realTime);
}
// Changes only when a frame begins, so two calls within one frame return the same value and cannot
// measure work done between them.
float realtimeSinceStartup() {
    return unscaledTime();
}
float fixedDeltaTime() {
    return static_cast<float>(Engine::current().clock().fixedDelta);
}
float timeScale() {
    return static_cast<float>(Engine::current().clock().timeScale);
}
// who becomes a string_view and so must be a non-null, terminated string. The engine copies the
// text, so it need not outlive the call.
void setTimeScale(float scale, const char* who) {
    Engine::current().setTimeScale(scale, who);
}
std::uint64_t frameCount() {
    return Engine::current().clock().frameCount;
}
} // namespace Time

namespace Prefs {
int getInt(const std::string& key) {
    return Engine::current().prefs().getInt(key);
}
float getFloat(const std::string& key) {
    return Engine::current().prefs().getFloat(key);
}
float getFloat(const std::string& key, float defaultValue) {
    return Engine::current().prefs().getFloat(key, defaultValue);
}
std::string getString(const std::string& key) {
    return Engine::current().prefs().getString(key);
}
bool hasKey(const std::string& key) {
    return Engine::current().prefs().hasKey(key);
}
void setInt(const std::string& key, int value) {
    Engine::current().prefs().setInt(key, value);
}
void setFloat(const std::string& key, float value) {
    Engine::current().prefs().setFloat(key, value);
}
void setString(const std::string& key, const std::string& value) {
    Engine::current().prefs().setString(key, value);
}
// The key's type argument selects the overload, so a Key<int> can only be read and written as an
// int.
int get(Key<int> key) {
    return getInt(std::string(key.name));
}
float get(Key<float> key, float defaultValue) {
    return getFloat(std::string(key.name), defaultValue);
}
std::string get(Key<std::string> key) {
    return getString(std::string(key.name));
}
void set(Key<int> key, int value) {
    setInt(std::string(key.name), value);
}
void set(Key<float> key, float value) {
    setFloat(std::string(key.name), value);
}
void set(Key<std::string> key, const std::string& value) {
    setString(std::string(key.name), value);
}
} // namespace Prefs

namespace Scenes {
// Only records the name. The active scene stays until the next frame applies the load, and a
// second call before then replaces the first. A name that is not in the build list is reported at
// that point, not here.
void load(const std::string& name) {
    Engine::current().loadScene(name);
}
// The reference belongs to the active scene; copy the name if it must last beyond a scene load.
const std::string& activeName() {
    return Engine::current().activeScene().name();
}
int activeBuildIndex() {
    return Engine::current().activeScene().buildIndex();
}
} // namespace Scenes

GameObject* find(const std::string& name) {
    return Engine::current().find(name);
}
GameObject* findWithTag(const std::string& tag) {
    return Engine::current().findWithTag(tag);
}
// Returns nullptr when the prefab cannot be built, so check the result before use.
GameObject* instantiate(const std::string& prefabName) {
    return Engine::current().instantiate(prefabName);
}
GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation) {
    return Engine::current().instantiate(original, position, rotation);
}
void destroy(GameObject& object, double delaySeconds) {
    Engine::current().destroy(object, delaySeconds);
}
void destroyImmediate(GameObject& object) {
    Engine::current().destroyImmediate(object);
}
void dontDestroyOnLoad(GameObject& object) {
    Engine::current().dontDestroyOnLoad(object);
}

} // namespace eng
