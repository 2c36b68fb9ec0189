// The engine itself: what it owns, the one current engine, the frame loop and its hooks.
#include "engine/run/Engine.h"

#include "engine/audio/Audio.h"
#include "engine/core/SignalStack.h"
#include "engine/input/Input.h"
#include "engine/io/Device.h"
#include "engine/io/Log.h"
#include "engine/io/PrefStore.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Gui.h"

#include <stdexcept>

namespace eng {

namespace {
// Assembles the subsystems, then drives them through each frame. The constructor fills parts_, the
// table through which the subsystems reach each other, and makes the new engine current. A frame
// advances the clock first, then runs the hooks, input, a pending scene load, starts, fixed steps,
// updates, sequences, drawing, the GUI pass and the preference commit, and ends with the hooks
// again. Later steps rely on what earlier ones set, so the order matters.
constexpr int kMaxFixedStepsPerFrame = 50;
} // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), inputState_(std::make_unique<InputState>()),
      audioSystem_(std::make_unique<AudioSystem>()),
      deviceServices_(std::make_unique<DeviceServices>()),
      guiRecorder_(std::make_unique<GuiRecorder>()),
      renderTextureStore_(std::make_unique<RenderTextureStore>(*this)),
      cameraList_(std::make_unique<CameraList>()),
      installedRenderer_(std::make_unique<HeadlessRenderer>()), random_(config_.seed) {
    // The thread that runs the game gets its own signal stack before anything can overflow.
    installSignalStack();
    if (config_.dataDir.empty()) {
        prefStore_ = std::make_unique<PrefStore>();
    } else {
        prefStore_ = std::make_unique<PrefStore>(config_.dataDir / "prefs.sqlite");
    }
    // The entries are positional and must follow the member order of parts_. The nullptr is the
    // physics slot, filled below once the world exists, because PhysicsWorld is built from store_.
    parts_ = {&clock_,
              &store_,
              &sequences_,
              &loader_,
              &assets_,
              prefStore_.get(),
              inputState_.get(),
              audioSystem_.get(),
              deviceServices_.get(),
              guiRecorder_.get(),
              nullptr,
              installedRenderer_.get(),
              renderTextureStore_.get(),
              cameraList_.get(),
              &runState_};
    makeCurrent(this);
    physicsWorld_ = std::make_unique<PhysicsWorld>(store_);
    parts_.physics = physicsWorld_.get();
    store_.setReserveForBuild([this](std::size_t colliders, std::size_t bodies) {
        physicsWorld_->reserve(colliders, bodies);
    });
    // The physics world is the first hook in the list, so in every pass it is called before hooks
    // added later.
    addHook(physicsWorld_.get());
}

Engine::~Engine() {
    Subsystems* previous = currentOrNull();
    // Teardown can run callbacks that use Engine::current(), so this engine has to be the current
    // one meanwhile.
    makeCurrent(this);
    // The run's services finish their threads' work while the objects it may refer to exist.
    runState_.endRun();
    store_.unloadAll();
    sequences_.endAll();
    // Committed after the objects are gone, so preferences they set while being unloaded are
    // included.
    prefStore_->commit();
    // Puts back the engine that was current before, or none if it was this one, so that no pointer
    // to a destroyed engine remains.
    makeCurrent(previous == this ? nullptr : previous);
}

Engine& Engine::current() {
    return static_cast<Engine&>(Subsystems::current());
}

Engine* Engine::currentOrNull() {
    return static_cast<Engine*>(Subsystems::currentOrNull());
}

// A scale of -2 is stored and recorded as 0. deltaTime was computed at the start of the frame, so
// a new scale changes it only from the next frame on, while fixedSteps() sees a scale of 0 at
// once.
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
    installedRenderer_ = renderer ? std::move(renderer) : std::make_unique<HeadlessRenderer>();
    // The assignment above destroys the old renderer, so the pointer the subsystems share must be
    // renewed with it.
    parts_.renderer = installedRenderer_.get();
}

void Engine::addHook(FrameHook* hook) {
    hooks_.push_back(hook);
}

// Drops every entry of this hook. A pass already running works on its own copy, so the hook may
// still be called until that pass ends and must stay alive until then.
void Engine::removeHook(FrameHook* hook) {
    std::erase(hooks_, hook);
}

void Engine::runFrame() {
    runFrame(config_.dt);
}

void Engine::runFrame(double realDelta) {
    makeCurrent(this);
    ++clock_.frameCount;
    clock_.realDelta = realDelta;
    clock_.realTime += realDelta;
    // With a realDelta of 0.02 and a scale of 0.5, realTime grows by 0.02 but time by only 0.01.
    clock_.deltaTime = realDelta * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    hookPass_ = hooks_;
    for (FrameHook* h : hookPass_) {
        h->beforeFrame();
    }
    // After the hooks: what the window polled just now is this frame's input, not the next's.
    inputState_->beginFrame();
    // Applied before runStarts(), so that the starts and updates of this frame already work on the
    // new scene.
    if (loader_.loadPending()) {
        loader_.applyPendingLoad();
    }
    store_.runStarts();
    fixedSteps();
    store_.run(ObjectStore::Pass::Update);
    sequences_.resumeDue();
    store_.run(ObjectStore::Pass::LateUpdate);
    if (drawsPictures_) {
        // A std::exception while drawing costs only the picture; the GUI pass, the commit and the
        // closing hooks still run.
        try {
            installedRenderer_->drawFrame(*this);
        } catch (const std::exception& e) {
            Log::error(std::string("drawing the frame failed: ") + e.what());
        }
    }
    guiRecorder_->beginPass();
    store_.run(ObjectStore::Pass::Gui);
    sequences_.resumeEndOfFrame();
    store_.endOfFrame();
    inputState_->endFrame();
    // Comes before the afterFrame() calls, so a preference set there falls to a later commit.
    prefStore_->commit();
    hookPass_ = hooks_;
    for (FrameHook* h : hookPass_) {
        h->afterFrame();
    }
}

void Engine::fixedSteps() {
    // Returns before touching the accumulator, so a paused game resumes with the fraction of a
    // step it had left.
    if (clock_.timeScale <= 0) {
        return;
    }
    clock_.fixedAccumulator += clock_.deltaTime;
    int steps = 0;
    // With a fixedDelta of 0.02 and a deltaTime of 0.05, two steps run and 0.01 stays for the next
    // frame. The epsilon lets a sum that rounding left just short of a full step still count as
    // one.
    while (clock_.fixedAccumulator + detail::kTimeEpsilon >= clock_.fixedDelta &&
           steps < kMaxFixedStepsPerFrame) {
        clock_.fixedAccumulator -= clock_.fixedDelta;
        ++steps;
        store_.run(ObjectStore::Pass::FixedUpdate);
        hookPass_ = hooks_;
        for (FrameHook* h : hookPass_) {
            h->fixedStep(clock_.fixedDelta);
        }
    }
    // At the cap the backlog is dropped, or a slow frame would burden the following ones. With a
    // fixedDelta of 0.02, a frame of 3 seconds runs 50 steps, 1 second of simulation, and the
    // other 2 are lost.
    if (steps == kMaxFixedStepsPerFrame) {
        clock_.fixedAccumulator = 0;
    }
}

void Engine::shutdown() {
    prefStore_->commit();
}

} // namespace eng
