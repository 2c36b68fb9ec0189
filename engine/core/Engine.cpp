// The engine itself: what it owns, the one current engine, the frame loop and its hooks.
#include "engine/core/Engine.h"

#include "engine/audio/Audio.h"
#include "engine/core/EngineInternal.h"
#include "engine/core/SignalStack.h"
#include "engine/input/Input.h"
#include "engine/io/Device.h"
#include "engine/io/PrefStore.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Gui.h"

#include <nlohmann/json.hpp>

namespace eng {

using namespace detail;

namespace {
Engine* gCurrent = nullptr;
// Limits how much a slow frame catches up: at a fixedDelta of 0.02, 50 steps cover one game
// second.
constexpr int kMaxFixedStepsPerFrame = 50;
} // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), input_(std::make_unique<InputState>()),
      audio_(std::make_unique<AudioSystem>()), device_(std::make_unique<DeviceServices>()),
      gui_(std::make_unique<GuiRecorder>()),
      renderTextures_(std::make_unique<RenderTextureStore>(*this)),
      cameras_(std::make_unique<CameraList>()), renderer_(std::make_unique<HeadlessRenderer>()),
      random_(config_.seed), active_(std::make_unique<Scene>("", -1)) {
    // The thread that runs the game gets its own signal stack before anything can overflow.
    installSignalStack();
    if (config_.dataDir.empty()) {
        prefs_ = std::make_unique<PrefStore>();
    } else {
        prefs_ = std::make_unique<PrefStore>(config_.dataDir / "prefs.sqlite");
    }
    gCurrent = this;
    physics_ = std::make_unique<PhysicsWorld>(*this);
    addHook(physics_.get());
}

// Becomes current first, so that callbacks run while unloading find this engine through current().
// The commit comes after both scenes are gone, which lets it include preferences those callbacks
// set. Another engine that was current before is put back.
Engine::~Engine() {
    Engine* previous = gCurrent;
    gCurrent = this;
    unloadScene(*active_);
    unloadScene(persistent_);
    sequences_.endAll();
    prefs_->commit();
    gCurrent = previous == this ? nullptr : previous;
}

void Engine::setTimeScale(double scale, std::string_view who) {
    clock_.timeScale = scale < 0 ? 0 : scale;
    if (!lastTimeScaleWrite_) {
        // Room for the writers' names ("Class.method"): a later write copies in place.
        lastTimeScaleWrite_.emplace().who.reserve(64);
    }
    lastTimeScaleWrite_->who.assign(who);
    lastTimeScaleWrite_->frame = clock_.frameCount;
    lastTimeScaleWrite_->scale = clock_.timeScale;
}

void Engine::setRenderer(std::unique_ptr<Renderer> renderer) {
    renderer_ = renderer ? std::move(renderer) : std::make_unique<HeadlessRenderer>();
}

Engine& Engine::current() {
    if (!gCurrent) {
        throw std::logic_error("no engine is running");
    }
    return *gCurrent;
}

Engine* Engine::currentOrNull() {
    return gCurrent;
}

void Engine::addHook(FrameHook* hook) {
    hooks_.push_back(hook);
}

void Engine::removeHook(FrameHook* hook) {
    std::erase(hooks_, hook);
}

void Engine::runFrame() {
    runFrame(config_.dt);
}

void Engine::runFrame(double realDelta) {
    // With several engines alive, the one whose frame runs is the current one.
    gCurrent = this;
    ++clock_.frameCount;
    clock_.realDelta = realDelta;
    clock_.realTime += realDelta;
    clock_.deltaTime = realDelta * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    // The pass walks a copy, so a hook removed during it is still called and must live until the
    // pass ends.
    hookPass_ = hooks_;
    for (FrameHook* h : hookPass_) {
        h->beforeFrame();
    }
    // After the hooks: what the window polled just now is this frame's input, not the next's.
    input_->beginFrame();
    // Loading before the starts lets the new scene's components start ahead of this frame's first
    // update.
    if (pendingScene_) {
        applySceneLoad();
    }
    runStarts();

    if (clock_.timeScale > 0) {
        clock_.fixedAccumulator += clock_.deltaTime;
        int steps = 0;
        // Time left over carries to the next frame. With fixedDelta 0.02 and frames of 1/60 s, the
        // first frame runs no step, the second holds 0.033, runs one and keeps 0.013. The epsilon
        // lets a sum just short through rounding count as a full step.
        while (clock_.fixedAccumulator + kTimeEpsilon >= clock_.fixedDelta &&
               steps < kMaxFixedStepsPerFrame) {
            clock_.fixedAccumulator -= clock_.fixedDelta;
            ++steps;
            dispatch(kListFixed, &Component::fixedUpdate, "fixedUpdate");
            hookPass_ = hooks_;
            for (FrameHook* h : hookPass_) {
                h->fixedStep(clock_.fixedDelta);
            }
        }
        // At the limit the backlog is dropped, or every following frame would have to work it off:
        // of a 3 s frame at 0.02, one second is simulated and two are lost.
        if (steps == kMaxFixedStepsPerFrame) {
            clock_.fixedAccumulator = 0;
        }
    }

    dispatch(kListUpdate, &Component::update, "update");
    // Sequences resume between the two passes, so lateUpdate sees what both they and update
    // changed.
    sequences_.resumeDue();
    dispatch(kListLate, &Component::lateUpdate, "lateUpdate");
    try {
        renderer_->drawFrame(*this);
    } catch (const std::exception& e) {
        // A failed draw is only logged; the GUI pass, destroys and commit below still run.
        Log::error(std::string("drawing the frame failed: ") + e.what());
    }
    gui_->beginPass();
    dispatch(kListGui, &Component::onGui, "onGui");
    sequences_.resumeEndOfFrame();

    processDestroys();
    // Closing the gaps left by removed components shifts list indices, so it waits until no
    // dispatch is walking the lists.
    compactLists();
    input_->endFrame();
    prefs_->commit();
    hookPass_ = hooks_;
    for (FrameHook* h : hookPass_) {
        h->afterFrame();
    }
}

void Engine::shutdown() {
    prefs_->commit();
}

} // namespace eng
