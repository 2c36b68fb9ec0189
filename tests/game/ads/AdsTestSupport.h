// A fresh engine and simulated ad network per test, the advertising types registered, the
// service's class-wide state back to its start values, and (with the run) a fresh emulated Android
// device. The network is pumped at the start of every frame, as the executable does.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "game/ads/AdsController.h"
#include "game/ads/AdsTypes.h"
#include "platform/adnet/AdNetwork.h"
#include "platform/android/Host.h"
#include "tests/support/MakeComponent.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace hauler::ads;

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::registerEngineTypes();
        registerAdsTypes();
        eng::Log::setEnabled(true);
        eng::Log::setStderr(false);
        eng::Log::clearLines();
        startEngine(std::filesystem::path(HAULER_TEST_FIXTURES) / "ads");
    }

    void TearDown() override {
        stopEngine();
        eng::Log::setStderr(true);
    }

    void startEngine(const std::filesystem::path& contentDir) {
        stopEngine();
        eng::EngineConfig config;
        config.contentDir = contentDir;
        config.dt = 1.0 / 60.0;
        engine_ = std::make_unique<eng::Engine>(config);
        net_ = std::make_unique<adnet::AdNetwork>();
        adnet::AdNetwork::install(engine_->runState(), net_.get());
        pump_ = std::make_unique<Pump>(*engine_, *net_);
        engine_->addHook(pump_.get());
    }

    void stopEngine() {
        if (engine_) {
            engine_->removeHook(pump_.get());
        }
        // Objects go first: their units still talk to the network while they are destroyed.
        engine_.reset();
        pump_.reset();
        net_.reset();
    }

    eng::Engine& engine() { return *engine_; }
    // The running engine's emulated device.
    android::Device& device() { return android::device(engine_->runState()); }
    adnet::AdNetwork& net() { return *net_; }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->runFrame();
        }
    }
    // The smallest number of frames covering `seconds` of real time.
    void run(double seconds) { frames(static_cast<int>(std::ceil(seconds * 60.0 - 1e-9))); }

    // The stored service, started and with every format loaded.
    AdsController& loadedService() {
        AdsController* ads = AdsController::Instance();
        EXPECT_NE(ads, nullptr);
        run(3.5);
        EXPECT_TRUE(ads->AdAvailability());
        return *ads;
    }

    template <class T> T& make(const std::string& name, const std::function<void(T&)>& setup = {}) {
        return testsupport::makeComponent<T>(*engine_, name, setup);
    }

    static int countLogged(const std::string& text) {
        int n = 0;
        for (const auto& line : eng::Log::lines()) {
            n += line.text.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    static bool loggedError(const std::string& text) {
        for (const auto& line : eng::Log::lines()) {
            if (line.level == eng::LogLevel::Error && line.text.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    struct Pump : eng::FrameHook {
        Pump(eng::Engine& e, adnet::AdNetwork& n) : engine(e), network(n) {}
        void beforeFrame() override { network.pump(engine.clock().realTime); }
        eng::Engine& engine;
        adnet::AdNetwork& network;
    };

    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<adnet::AdNetwork> net_;
    std::unique_ptr<Pump> pump_;
};
