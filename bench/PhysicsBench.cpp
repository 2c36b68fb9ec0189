// The physics world at the fixed step: a truck on flat ground among 500 boxes
// resting on it, 60 s of game time (3000 steps of 0.02 s) per iteration, run as
// engine frames of 1/60 s (60 Hz). The "rtf" counter is the real-time factor:
// game seconds simulated per wall-clock second, on one core. Goal: 1,000x with
// the boxes asleep. The boxes are asleep, or kept awake (never sleeping: every
// box is simulated every step), with the truck standing or driving a circle.
#include "engine/io/Log.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "platform/vehicle/DriveInput.h"
#include "platform/vehicle/TruckController.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <memory>
#include <string>

namespace {

constexpr double kGameSeconds = 60;
constexpr double kFrame = 1.0 / 60;
constexpr int kBoxes = 500;

struct Scene {
    std::unique_ptr<eng::Engine> engine;
    vehicle::TruckController* truck = nullptr;
};

Scene build(bool boxesSleep) {
    eng::registerEngineTypes();
    eng::Log::setStderr(false);
    Scene s;
    eng::EngineConfig config;
    config.dt = kFrame;
    s.engine = std::make_unique<eng::Engine>(config);
    eng::Engine& e = *s.engine;

    eng::GameObject& ground = e.createObject("Terrain");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<eng::BoxCollider>().size = {400, 1, 400};

    eng::GameObject& truck = e.createObject("Truck");
    auto& body = truck.addComponent<eng::PhysicsBody>();
    body.mass = 6000;
    body.centerOfMass = {0, 0.8f, 0};
    auto& chassis = truck.addComponent<eng::BoxCollider>();
    chassis.center = {0, 1.2f, -1};
    chassis.size = {2.4f, 0.6f, 8};
    eng::GameObject& cab = e.createObject("Cab", &truck);
    cab.transform().setLocalPosition({0, 2.3f, 3});
    cab.addComponent<eng::BoxCollider>().size = {2.4f, 1.6f, 2};
    s.truck = &truck.addComponent<vehicle::TruckController>();
    truck.transform().setPosition({0, 0.3f, 0});

    // 25 x 20 boxes, 2 m apart, clear of the truck's circle (it turns right, to +x).
    for (int i = 0; i < kBoxes; ++i) {
        eng::GameObject& box = e.createObject("Box" + std::to_string(i));
        box.transform().setPosition({-90.0f + 2.0f * static_cast<float>(i % 25), 0.5f,
                                     -20.0f + 2.0f * static_cast<float>(i / 25)});
        auto& boxBody = box.addComponent<eng::PhysicsBody>();
        boxBody.mass = 50;
        box.addComponent<eng::BoxCollider>();
        if (!boxesSleep) {
            e.physics().sync();
            boxBody.bulletBody()->forceActivationState(DISABLE_DEACTIVATION);
        }
    }
    // Settle (4 s): springs come to rest, boxes fall asleep.
    for (int i = 0; i < 240; ++i) {
        e.runFrame();
    }
    return s;
}

void run(benchmark::State& state, bool driving, bool boxesSleep) {
    Scene s = build(boxesSleep);
    vehicle::playerInput()->state = {};
    if (driving) {
        vehicle::playerInput()->state.throttle = 0.5f;
        vehicle::playerInput()->state.steer = 0.5f;
    }
    const int frames = static_cast<int>(kGameSeconds / kFrame);
    for (auto _ : state) {
        for (int i = 0; i < frames; ++i) {
            s.engine->runFrame();
        }
    }
    benchmark::DoNotOptimize(s.truck->speed());
    state.counters["rtf"] = benchmark::Counter(
        kGameSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bodies"] = static_cast<double>(s.engine->physics().bodyCount());
    vehicle::playerInput()->state = {};
}

void BM_TruckIdleAmong500SleepingBoxes(benchmark::State& state) {
    run(state, false, true);
}
void BM_TruckDrivingAmong500SleepingBoxes(benchmark::State& state) {
    run(state, true, true);
}
void BM_TruckIdleAmong500BoxesThatNeverSleep(benchmark::State& state) {
    run(state, false, false);
}

BENCHMARK(BM_TruckIdleAmong500SleepingBoxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TruckDrivingAmong500SleepingBoxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TruckIdleAmong500BoxesThatNeverSleep)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
