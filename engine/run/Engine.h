// The engine: the composition root of the engine's subsystems. It makes and owns them (the
// object store, the sequence scheduler, the content loader, the physics world, the renderer,
// input, audio, the preference store, ...), hands them to each other through Subsystems, and
// runs the frame in its order (DESIGN.md section 3). One engine is current at a time;
// components reach it through Engine::current() and the facades at the end of this header.
// Nothing inside the engine's rooms includes this header.
#pragma once

#include "engine/asset/AssetCache.h"
#include "engine/core/FrameHook.h"
#include "engine/core/RunState.h"
#include "engine/core/Subsystems.h"
#include "engine/io/ContentReader.h"
#include "engine/scene/ContentLoader.h"
#include "engine/time/Clock.h"
#include "engine/time/SequenceScheduler.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace eng {

struct EngineConfig {
    std::filesystem::path contentDir;
    std::filesystem::path dataDir; // empty: nothing is written to disk
    double dt = 1.0 / 60.0;        // real seconds per headless frame
    std::uint64_t seed = 0;
};

class Engine : public Subsystems {
public:
    explicit Engine(EngineConfig config);
    ~Engine();

    static Engine& current();
    static Engine* currentOrNull();

    const EngineConfig& config() const { return config_; }
    // Installs a renderer; nullptr puts the headless one back.
    void setRenderer(std::unique_ptr<Renderer> renderer);
    // Off: no frame is drawn until it is on again (see Subsystems::drawsPictures).
    void setDrawsPictures(bool on) { drawsPictures_ = on; }
    std::mt19937_64& random() { return random_; }

    // Every writer of the time scale comes here, naming itself; the last writer wins.
    // Negative scales are taken as 0.
    void setTimeScale(double scale, std::string_view who);
    // The last write, or none while the scale is still the starting 1.
    const std::optional<TimeScaleWrite>& lastTimeScaleWrite() const { return lastTimeScaleWrite_; }

    // --- build list and scenes (the content loader) --------------------------------------
    void loadBuildList() { loader_.loadBuildList(); }
    const std::vector<std::string>& buildList() const { return loader_.buildList(); }
    void setBuildList(std::vector<std::string> scenes) { loader_.setBuildList(std::move(scenes)); }
    // Asks for a load by name; applied at the start of the next frame.
    void loadScene(const std::string& name) { loader_.requestLoad(name); }
    bool sceneLoadPending() const { return loader_.loadPending(); }
    std::optional<std::string> takeLoadError() { return loader_.takeLoadError(); }
    GameObject* instantiate(const std::string& prefabName) {
        return loader_.instantiate(prefabName);
    }
    GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation) {
        return loader_.instantiate(original, position, rotation);
    }
    std::string checkContentFile(const std::filesystem::path& relativePath, bool prefab,
                                 const std::function<void(const GameObject& root)>& inspect = {}) {
        return loader_.checkContentFile(relativePath, prefab, inspect);
    }
    std::string missingSceneNote(std::size_t index) const {
        return loader_.missingSceneNote(index);
    }

    // --- objects (the object store) --------------------------------------------------------
    GameObject& createObject(std::string name, GameObject* parent = nullptr) {
        return store_.createObject(std::move(name), parent);
    }
    void destroy(GameObject& object, double delaySeconds = 0) {
        store_.destroy(object, delaySeconds);
    }
    void destroy(Component& component) { store_.destroy(component); }
    void destroyImmediate(GameObject& object) { store_.destroyImmediate(object); }
    void dontDestroyOnLoad(GameObject& object) { store_.dontDestroyOnLoad(object); }
    GameObject* find(const std::string& name) { return store_.find(name); }
    GameObject* findWithTag(const std::string& tag) { return store_.findWithTag(tag); }
    template <class T> T* findObjectOfType() { return store_.findObjectOfType<T>(); }
    GameObject* findByPath(const std::string& path) { return store_.findByPath(path); }
    void forEachActive(const std::function<bool(GameObject&)>& fn) { store_.forEachActive(fn); }

    // Timed sequences still running (components start them with Component::startSequence).
    std::size_t runningSequenceCount() const { return sequences_.runningCount(); }

    // --- frame loop ------------------------------------------------------------------------
    void addHook(FrameHook* hook);
    void removeHook(FrameHook* hook);
    // One frame of `realDelta` real seconds (the configured dt when omitted).
    void runFrame();
    void runFrame(double realDelta);
    // Commits preferences and tells the hooks; the engine stays usable.
    void shutdown();

private:
    void fixedSteps();

    EngineConfig config_;
    Clock clock_;
    std::unique_ptr<PrefStore> prefStore_;
    std::unique_ptr<InputState> inputState_;
    std::unique_ptr<AudioSystem> audioSystem_;
    std::unique_ptr<DeviceServices> deviceServices_;
    std::unique_ptr<GuiRecorder> guiRecorder_;
    std::unique_ptr<PhysicsWorld> physicsWorld_; // outlives the objects, whose bodies it holds
    std::unique_ptr<RenderTextureStore> renderTextureStore_;
    std::unique_ptr<CameraList> cameraList_;
    std::unique_ptr<Renderer> installedRenderer_;
    std::mt19937_64 random_;
    // Declared before the objects: it outlives them, so their last callbacks still reach it.
    RunState runState_;
    std::optional<TimeScaleWrite> lastTimeScaleWrite_;
    SequenceScheduler sequences_{clock_};
    ObjectStore store_{clock_, sequences_, this};
    AssetCache assets_{config_.contentDir};
    ContentLoader loader_{assets_, store_};

    std::vector<FrameHook*> hooks_;
    // The hooks of the pass being run: a hook may add or remove hooks while it is called.
    // Kept as a member so that copying it does not allocate every frame.
    std::vector<FrameHook*> hookPass_;
};

void registerEngineTypes(); // the engine's own component and record types (idempotent)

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
