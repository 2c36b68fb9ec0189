// The engine's subsystems as the rooms inside the engine reach each other: the object store,
// the sequence scheduler, the clock, the physics world, the renderer, input, audio, ... Each is
// owned by the engine (engine/run/Engine.h), which fills this table when it makes them and is
// the only writer; a room includes the header of the subsystem it uses, so this header names
// them and includes none of the rooms above it.
//
// Components reach it through their object (GameObject::engine()); free functions of the
// game-facing facades through Subsystems::current(), the current engine's.
#pragma once

#include "engine/core/ObjectStore.h"

namespace eng {

class AssetCache;
class AudioSystem;
class CameraList;
class ContentLoader;
class DeviceServices;
class Engine;
class GuiRecorder;
class InputState;
class PhysicsWorld;
class PrefStore;
class RenderTextureStore;
class Renderer;
class RunState;
struct Clock;

class Subsystems {
public:
    Subsystems(const Subsystems&) = delete;
    Subsystems& operator=(const Subsystems&) = delete;

    // The current engine's; throws std::logic_error when no engine is running.
    static Subsystems& current();
    static Subsystems* currentOrNull() { return current_; }

    Clock& clock() const { return *parts_.clock; }
    ObjectStore& objects() const { return *parts_.objects; }
    SequenceScheduler& sequences() const { return *parts_.sequences; }
    ContentLoader& content() const { return *parts_.content; }
    AssetCache& assets() const { return *parts_.assets; }
    PrefStore& prefs() const { return *parts_.prefs; }
    InputState& input() const { return *parts_.input; }
    AudioSystem& audio() const { return *parts_.audio; }
    DeviceServices& device() const { return *parts_.device; }
    GuiRecorder& gui() const { return *parts_.gui; }
    PhysicsWorld& physics() const { return *parts_.physics; }
    // The renderer: the headless one unless a frontend installed its own.
    Renderer& renderer() const { return *parts_.renderer; }
    RenderTextureStore& renderTextures() const { return *parts_.renderTextures; }
    CameraList& cameras() const { return *parts_.cameras; }
    // What the layers above keep for this run (RunState.h): the game state, the services.
    RunState& runState() const { return *parts_.runState; }

    // The object store's scenes and render callback, as renderers ask for them.
    Scene& activeScene() const { return parts_.objects->activeScene(); }
    Scene& persistentScene() const { return parts_.objects->persistentScene(); }
    void willRenderObject(GameObject& object) const { parts_.objects->willRenderObject(object); }

    // Whether the frames are drawn. A run that never shows a picture (the headless autoplay)
    // turns it off: the frame's draw is left out, and so is the work whose only consumer is
    // the picture (wheels turning, textures scrolling, the chase camera's smoothing); what
    // the game reads goes on as before.
    bool drawsPictures() const { return drawsPictures_; }

protected:
    Subsystems() = default;
    ~Subsystems() = default;
    // Makes these the current engine's subsystems (nullptr: none).
    static void makeCurrent(Subsystems* subsystems) { current_ = subsystems; }

    struct Parts {
        Clock* clock = nullptr;
        ObjectStore* objects = nullptr;
        SequenceScheduler* sequences = nullptr;
        ContentLoader* content = nullptr;
        AssetCache* assets = nullptr;
        PrefStore* prefs = nullptr;
        InputState* input = nullptr;
        AudioSystem* audio = nullptr;
        DeviceServices* device = nullptr;
        GuiRecorder* gui = nullptr;
        PhysicsWorld* physics = nullptr;
        Renderer* renderer = nullptr;
        RenderTextureStore* renderTextures = nullptr;
        CameraList* cameras = nullptr;
        RunState* runState = nullptr;
    };
    Parts parts_;
    bool drawsPictures_ = true;

private:
    static inline Subsystems* current_ = nullptr;
};

} // namespace eng
