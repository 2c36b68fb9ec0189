// A fresh engine per test with the services' types registered (its run brings a fresh
// emulated Android device and analytics service), and the cross-scene switch of the monitor
// off.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "game/services/ServicesTypes.h"
#include "game/state/GameState.h"
#include "platform/analytics/Analytics.h"
#include "platform/android/Host.h"
#include "tests/support/MakeComponent.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace hauler::services;

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::registerEngineTypes();
        registerServicesTypes();
        eng::Log::setEnabled(true);
        eng::Log::setStderr(false);
        eng::Log::clearLines();
        startEngine(1.0 / 60.0);
    }

    void TearDown() override {
        // The run finishes its queued toasts and pending checks before its objects go.
        engine_.reset();
        eng::Log::setEnabled(true);
        eng::Log::setStderr(true);
    }

    // Replaces the engine by one that runs frames of `dt` real seconds.
    void startEngine(double dt) {
        engine_.reset();
        eng::EngineConfig config;
        config.dt = dt;
        engine_ = std::make_unique<eng::Engine>(config);
    }

    eng::Engine& engine() { return *engine_; }
    // The running engine's emulated device and analytics service.
    android::Device& device() { return android::device(engine_->runState()); }
    analytics::Service& analytics() { return analytics::service(engine_->runState()); }

    template <class T> T& make(const std::string& name, const std::function<void(T&)>& setup = {}) {
        return testsupport::makeComponent<T>(*engine_, name, setup);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->runFrame();
        }
    }

    // Whether a line containing `text` was logged at `level` since the test began.
    static bool logged(eng::LogLevel level, const std::string& text) {
        for (const auto& line : eng::Log::lines()) {
            if (line.level == level && line.text.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    std::unique_ptr<eng::Engine> engine_;
};
