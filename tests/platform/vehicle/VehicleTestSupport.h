// A heavy truck on flat ground, built in code, and an engine that runs one
// physics step per frame. Shared by the controller and autopilot tests.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "platform/vehicle/DriveInput.h"
#include "platform/vehicle/TruckController.h"
#include "platform/vehicle/VehicleTypes.h"
#include "tests/support/TempDir.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace vehicletest {

// The truck's bed: its top face in the truck's local units.
constexpr float kBedTop = 1.5f;
constexpr float kBedFront = 2.0f;
constexpr float kBedBack = -5.0f;
constexpr float kBedHalfWidth = 1.2f;

// Root "Truck" (tag "Player"): body of 6 t with its centre of mass 0.8 m up,
// the chassis and bed as one box (top at 1.5 m), the cab on a child object.
inline eng::GameObject& makeTruck(eng::Engine& engine, eng::Vec3 at, float yaw = 0) {
    eng::GameObject& truck = engine.createObject("Truck");
    truck.setTag("Player");
    truck.transform().setPositionAndRotation(at, eng::Quat::euler(0, yaw, 0));
    auto& body = truck.addComponent<eng::PhysicsBody>();
    body.mass = 6000;
    body.centerOfMass = {0, 0.8f, 0};
    auto& chassis = truck.addComponent<eng::BoxCollider>();
    chassis.center = {0, 1.2f, -1};
    chassis.size = {2 * kBedHalfWidth, 0.6f, 8};
    eng::GameObject& cab = engine.createObject("Cab", &truck);
    cab.transform().setLocalPosition({0, 2.3f, 3.0f});
    cab.addComponent<eng::BoxCollider>().size = {2.4f, 1.6f, 2.0f};
    truck.addComponent<vehicle::TruckController>();
    return truck;
}

// A static box 400 m wide whose top is at y = 0.
inline eng::GameObject& makeGround(eng::Engine& engine, const std::string& name = "Terrain") {
    eng::GameObject& g = engine.createObject(name);
    g.transform().setPosition({0, -0.5f, 0});
    g.addComponent<eng::BoxCollider>().size = {400, 1, 400};
    return g;
}

class VehicleTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::registerEngineTypes();
        vehicle::registerVehicleTypes();
        eng::Log::setStderr(false);
        eng::Log::clearLines();
        temp_.emplace("hauler-vehicletest");
        dir_ = temp_->path();
        eng::EngineConfig config;
        config.contentDir = dir_;
        config.dt = 0.02; // one physics step per frame
        engine_ = std::make_unique<eng::Engine>(config);
    }
    void TearDown() override {
        engine_.reset();
        eng::Log::setStderr(true);
        temp_.reset();
    }
    eng::Engine& engine() { return *engine_; }
    const std::filesystem::path& dir() const { return dir_; }
    void run(double seconds) {
        int frames = static_cast<int>(std::lround(seconds / engine().config().dt));
        for (int i = 0; i < frames; ++i) {
            engine().runFrame();
        }
    }
    // Degrees between the object's up and the world's up.
    static float tilt(const eng::GameObject& go) {
        float c = eng::clamp(eng::Vec3::dot(go.transform().up(), eng::Vec3::up()), -1, 1);
        return std::acos(c) * eng::kRad2Deg;
    }

private:
    std::optional<testsupport::TempDir> temp_;
    std::filesystem::path dir_;
    std::unique_ptr<eng::Engine> engine_;
};

} // namespace vehicletest
