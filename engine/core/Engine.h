// The engine: owns scene objects, runs the frame loop, timed sequences and
// scene loads. One engine is current at a time; components reach it through
// Engine::current() and the free functions at the end of this header.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/io/PaddedText.h"
#include "engine/math/Math.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "engine/time/Sequence.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace eng {

class PrefStore;
class InputState;
class AudioSystem;
class DeviceServices;
class GuiRecorder;
class PhysicsWorld;
class CameraList;
class Renderer;
class RenderTextureStore;

struct EngineConfig {
    std::filesystem::path contentDir;
    std::filesystem::path dataDir; // empty: nothing is written to disk
    double dt = 1.0 / 60.0;        // real seconds per headless frame
    std::uint64_t seed = 0;
};

// Lets other layers (physics, the ad network, ...) take part in the frame.
class FrameHook {
public:
    virtual ~FrameHook() = default;
    // At the start of a frame, before the scene load and the starts.
    virtual void beforeFrame() {}
    // One fixed step of `dt` game seconds, after the fixed-update callbacks.
    virtual void fixedStep(double /*dt*/) {}
    // At the very end of a frame, after destroys and the preference commit.
    virtual void afterFrame() {}
};

// Who set the time scale last: the writer's own name, at which frame, to what.
struct TimeScaleWrite {
    std::string who;
    std::uint64_t frame = 0;
    double scale = 1;
};

// A content error: names the file, the JSON pointer and what was expected.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonDocument;

class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static Engine* currentOrNull();

    const EngineConfig& config() const { return config_; }
    Clock& clock() { return clock_; }
    PrefStore& prefs() { return *prefs_; }
    InputState& input() { return *input_; }
    AudioSystem& audio() { return *audio_; }
    DeviceServices& device() { return *device_; }
    GuiRecorder& gui() { return *gui_; }
    PhysicsWorld& physics() { return *physics_; }
    // The renderer: the headless one unless a frontend installed its own.
    Renderer& renderer() { return *renderer_; }
    // Installs a renderer; nullptr puts the headless one back.
    void setRenderer(std::unique_ptr<Renderer> renderer);
    RenderTextureStore& renderTextures() { return *renderTextures_; }
    CameraList& cameras() { return *cameras_; }
    std::mt19937_64& random() { return random_; }
    // The run's own state of the layers above (see RunState.h).
    RunState& runState() { return runState_; }

    // Every writer of the time scale comes here, naming itself; the last writer wins.
    // Negative scales are taken as 0.
    void setTimeScale(double scale, std::string_view who);
    // The last write, or none while the scale is still the starting 1.
    const std::optional<TimeScaleWrite>& lastTimeScaleWrite() const { return lastTimeScaleWrite_; }

    // --- build list and scenes -------------------------------------------------
    // Reads content/build.json; throws ContentError when it is missing or malformed.
    void loadBuildList();
    const std::vector<std::string>& buildList() const { return buildList_; }
    // What a missing scene's error adds: the build list's entry that names it.
    std::string missingSceneNote(std::size_t index) const;
    void setBuildList(std::vector<std::string> scenes) { buildList_ = std::move(scenes); }
    // Requests a load by name; applied at the start of the next frame.
    void loadScene(const std::string& name);
    bool sceneLoadPending() const { return pendingScene_.has_value(); }
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return persistent_; }
    // The last content error met at run time (a scene load or a prefab that failed), if any;
    // cleared by takeLoadError().
    std::optional<std::string> takeLoadError();

    // --- objects -------------------------------------------------------------------
    // A new active object at the root of the active scene (or under `parent`).
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Deferred to the end of the frame; with a delay, after that many game seconds.
    void destroy(GameObject& object, double delaySeconds = 0);
    void destroy(Component& component);
    // Dead for every later test at once.
    void destroyImmediate(GameObject& object);
    void dontDestroyOnLoad(GameObject& object);

    GameObject* find(const std::string& name);
    GameObject* findWithTag(const std::string& tag);
    template <class T> T* findObjectOfType() {
        T* found = nullptr;
        forEachActive([&](GameObject& go) {
            found = go.getComponent<T>();
            return found != nullptr;
        });
        return found;
    }
    // An object by its "/"-separated path of names, active or not, searched in
    // the active scene and then among the persistent objects.
    GameObject* findByPath(const std::string& path);
    // Visits active objects in hierarchy order (persistent objects last) until fn returns true.
    void forEachActive(const std::function<bool(GameObject&)>& fn);

    // Builds the stored object content/resources/NAME.json at the root of the active scene.
    // Returns nullptr (and logs the content error) when it cannot be built.
    GameObject* instantiate(const std::string& prefabName);
    // A copy of `original` (with its children and components) at a world pose.
    GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation);

    // --- frame loop ------------------------------------------------------------------
    void addHook(FrameHook* hook);
    void removeHook(FrameHook* hook);
    // One frame of `realDelta` real seconds (the configured dt when omitted).
    void runFrame();
    void runFrame(double realDelta);
    // Commits preferences and tells the hooks; the engine stays usable.
    void shutdown();

    // --- for scene-file readers, physics and renderers -------------------------------
    // Lifecycle of objects built from files is held back until the whole file is built:
    // createBuilding makes such an object (outside every scene when it has no parent), with
    // room for the children and components the file gives it.
    GameObject& createBuilding(std::string name, GameObject* parent, std::size_t children = 0,
                               std::size_t components = 0);
    // Switches built roots on (the file's roots in file order), with room made for them all.
    void activateBuilt(std::span<GameObject* const> roots);
    void discardBuilt(GameObject& root);
    // Trigger and collision callbacks, for the physics layer.
    void dispatchTrigger(GameObject& owner, Collider& other);
    void dispatchCollision(GameObject& owner, const Collision& collision);
    // For renderers: the object is about to be drawn by Camera::current().
    void willRenderObject(GameObject& object);
    // The moved list (see Transform::addWatcher), for the physics world: objects whose
    // transform changed with a watcher on or below them since the list was last taken.
    // Taking it empties it; the objects may have been destroyed since (the handles test
    // false).
    void noteMoved(GameObject& go);
    void takeMoved(std::vector<Handle<GameObject>>& into);

    // For content checks: builds the scene file (or, with `prefab`, the prefab file) at
    // `relativePath` under the content directory and throws what was built away again; no
    // component wakes. The content error's text, or empty when the file builds.
    std::string checkContentFile(const std::filesystem::path& relativePath, bool prefab,
                                 const std::function<void(const GameObject& root)>& inspect = {});

    // Timed sequences still running (components start them with Component::startSequence).
    std::size_t runningSequenceCount() const;

private:
    // Objects and components tell their engine what changed; sequences come back to it.
    friend class Component;
    friend class GameObject;
    friend class Transform;
    friend void detail::suspendSequence(Sequence::HandleType h, WaitKind kind, double seconds);

    void componentEnabledChanged(Component& c);
    void objectActiveChanged(GameObject& go, bool wasActiveInHierarchy);
    void attachComponent(GameObject& go, Component& c);
    // A component attached to an object being built.
    void noteBuiltComponent(const Component& c) { built_.add(c, true); }
    void reparent(GameObject& go, GameObject* newParent);
    void startSequence(Component& owner, Sequence sequence);
    void stopSequences(Component& owner);
    void suspendSequence(std::uint32_t record, WaitKind kind, double seconds);
    // The text of a content file, read from disk.
    PaddedText readContentText(const std::filesystem::path& relativePath) const;
    // A content file parsed. With `keepText` (stored objects, made again and again during
    // play) its text is kept by path once it has parsed, and a later call parses it again
    // rather than keeping a parsed form; otherwise (scenes, loaded once in a while) the
    // document holds the text and both go when it does.
    JsonDocument contentDocument(const std::filesystem::path& relativePath, bool keepText);

    struct SeqRecord;
    struct Waiting {
        std::uint32_t record;
        std::uint32_t generation;
    };
    // A timed wait: on a heap ordered by wake time, so a frame looks only at the
    // waits that are over, not at every one.
    struct Timed {
        double wakeAt;
        Waiting wait;
    };
    struct Due {
        std::uint64_t order; // the wait's label
        Waiting wait;
    };
    static constexpr std::uint32_t kNoRecord = UINT32_MAX;

    void applySceneLoad();
    void runStarts();
    void dispatch(int list, void (Component::*fn)(), const char* what);
    void resumeDue();
    void resumeEndOfFrame();
    void takeDueTimers(std::vector<Timed>& heap, double now);
    void linkWait(std::uint32_t record);
    void unlinkWait(std::uint32_t record);
    void relabelWaits();
    void resume(std::uint32_t record);
    // Room for `ahead` more sequences than run now, and in every wait list for all records.
    void reserveSequenceRecords(std::size_t ahead);
    static constexpr std::size_t kSequencesAhead = 64;
    void finishRecord(std::uint32_t record);
    void processDestroys();
    void destroyNow(GameObject& go);
    void destroySubtree(GameObject& go);
    void detachDestroyed();
    void activateSubtree(GameObject& go);
    void deactivateSubtree(GameObject& go);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void addToLists(Component& c);
    void removeFromLists(Component& c);
    void compactLists();
    GameObject& newObject(std::string name);
    // Marks a built subtree as finished (its lifecycle may run).
    void finishBuilding(GameObject& go);
    void releaseObject(GameObject& go);
    void unloadScene(Scene& scene);
    void removeFromParentOrScene(GameObject& go);
    bool walkActive(GameObject& go, const std::function<bool(GameObject&)>& fn);

    EngineConfig config_;
    Clock clock_;
    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<InputState> input_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<DeviceServices> device_;
    std::unique_ptr<GuiRecorder> gui_;
    std::unique_ptr<PhysicsWorld> physics_; // outlives the objects, whose bodies it holds
    std::unique_ptr<RenderTextureStore> renderTextures_;
    std::unique_ptr<CameraList> cameras_;
    std::unique_ptr<Renderer> renderer_;
    std::mt19937_64 random_;
    // Declared before the objects: it outlives them, so their last callbacks still reach it.
    RunState runState_;
    std::optional<TimeScaleWrite> lastTimeScaleWrite_;

    std::vector<std::string> buildList_;
    std::unique_ptr<Scene> active_;
    Scene persistent_{"DontDestroyOnLoad", -1};
    std::optional<std::string> pendingScene_;
    std::optional<std::string> loadError_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    // While the end-of-frame sweep destroys objects, the lists they are to leave; each list
    // is compacted once afterwards (detachDestroyed), so removing n siblings costs O(n).
    bool sweepingDestroys_ = false;
    std::vector<std::vector<GameObject*>*> detachFrom_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<Handle<GameObject>> pendingDestroy_;
    std::vector<Handle<Component>> pendingComponentDestroy_;
    struct Delayed {
        Handle<GameObject> object;
        double at;
    };
    std::vector<Delayed> delayedDestroy_;

    // The children that activateSubtree / deactivateSubtree walk, a stack for the nested walks.
    std::vector<GameObject*> subtreeWalk_;
    // What the objects being built will ask of the engine's lists once they are switched on,
    // counted as they are made (activateBuilt sizes the lists by it and starts again).
    struct BuiltCounts {
        std::size_t objects = 0, colliders = 0, bodies = 0, listed[4] = {};
        // A component made (or, `made` false, discarded).
        void add(const Component& c, bool made);
    };
    BuiltCounts built_;
    std::vector<Component*> lists_[4];
    bool listsDirty_ = false;
    // The list being dispatched (-1: none), and the components taken out of it during that
    // pass with their places: one put back within the pass gets its place back, so it is
    // called at most once per pass.
    int dispatching_ = -1;
    std::vector<std::pair<Component*, std::int32_t>> passRemovals_;
    std::vector<Handle<Component>> startQueue_;

    std::vector<SeqRecord> records_;
    std::vector<std::uint32_t> freeRecords_;
    // Waits of the kinds resumed after the update callbacks: one frame, game time,
    // real time. Due ones are resumed in the order of waits: a list through the
    // waiting records (waitHead_ to waitTail_), see Engine::linkWait.
    std::vector<Waiting> nextFrame_;
    std::vector<Timed> gameTimers_;
    std::vector<Timed> realTimers_;
    std::vector<Due> due_;
    std::uint32_t waitHead_ = kNoRecord, waitTail_ = kNoRecord;
    bool inResumePass_ = false;
    std::uint32_t resumeAnchor_ = kNoRecord; // the place of the waits made in this resume
    std::vector<Waiting> endOfFrame_;
    std::vector<Waiting> endOfFrameSwap_;
    std::size_t liveSequences_ = 0;

    std::vector<Handle<GameObject>> moved_;
    std::vector<FrameHook*> hooks_;
    // The hooks of the pass being run: a hook may add or remove hooks while it is called.
    // Kept as a member so that copying it does not allocate every frame.
    std::vector<FrameHook*> hookPass_;
    std::map<std::filesystem::path, PaddedText> contentTexts_;
};

// --- facades for component code ------------------------------------------------------
GameObject* find(const std::string& name);
GameObject* findWithTag(const std::string& tag);
template <class T> T* findObjectOfType() {
    return Engine::current().findObjectOfType<T>();
}
GameObject* instantiate(const std::string& prefabName);
GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation);
void destroy(GameObject& object, double delaySeconds = 0);
void destroyImmediate(GameObject& object);
void dontDestroyOnLoad(GameObject& object);

} // namespace eng
