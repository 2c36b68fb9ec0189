// Shared pieces of the engine's tests: an engine over a temporary content
// directory, a log of callbacks that test components write into, and a
// component that records every lifecycle callback it receives.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace enginetest {

// Every test component appends "<object name>.<what>" here.
inline std::vector<std::string>& calls() {
    static std::vector<std::string> log;
    return log;
}

inline void note(const eng::Component& c, const std::string& what) {
    calls().push_back(c.gameObject().name() + "." + what);
}

// The entries of calls() from `from` on.
inline std::vector<std::string> callsSince(std::size_t from) {
    const auto& all = calls();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
}

// Records the callbacks of the frame loop (fixed update has its own counter component).
class Recorder : public eng::Component {
public:
    void awake() override { note(*this, "awake"); }
    void onEnable() override { note(*this, "onEnable"); }
    void start() override { note(*this, "start"); }
    void update() override { note(*this, "update"); }
    void lateUpdate() override { note(*this, "lateUpdate"); }
    void onGui() override { note(*this, "onGui"); }
    void onDisable() override { note(*this, "onDisable"); }
    void onDestroy() override { note(*this, "onDestroy"); }
};

inline bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

inline bool logged(const std::string& part, eng::LogLevel level = eng::LogLevel::Error) {
    for (const auto& line : eng::Log::lines()) {
        if (line.level == level && contains(line.text, part)) {
            return true;
        }
    }
    return false;
}

// An engine over an empty content directory of its own; dt 0.1 real seconds
// per frame so that times in tests are round numbers.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::registerEngineTypes();
        eng::TypeRegistry::global().component<Recorder>("TestRecorder");
        calls().clear();
        eng::Log::setEnabled(true);
        eng::Log::setStderr(false);
        eng::Log::clearLines();
        temp_.emplace("hauler-enginetest");
        dir_ = temp_->path();
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "resources");
        eng::EngineConfig config;
        config.contentDir = dir_;
        config.dt = 0.1;
        engine_ = std::make_unique<eng::Engine>(config);
    }
    void TearDown() override {
        engine_.reset();
        eng::Log::setStderr(true);
        eng::Log::clearLines();
        temp_.reset();
    }

    eng::Engine& engine() { return *engine_; }
    const std::filesystem::path& dir() const { return dir_; }

    void writeFile(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((dir_ / relative).parent_path());
        std::ofstream(dir_ / relative) << text;
    }
    void writeScene(const std::string& name, const std::string& json) {
        writeFile("scenes/" + name + ".json", json);
    }
    // Writes the scenes and makes them the build list, in this order.
    void writeBuild(const std::vector<std::pair<std::string, std::string>>& scenes) {
        std::string list;
        for (const auto& [name, json] : scenes) {
            writeScene(name, json);
            list += (list.empty() ? "\"" : ", \"") + name + "\"";
        }
        writeFile("build.json", "{\"scenes\": [" + list + "]}");
        engine().loadBuildList();
    }
    // Requests the load and runs the frame that applies it.
    void loadNow(const std::string& scene) {
        engine().loadScene(scene);
        engine().runFrame();
    }
    std::string scenePath(const std::string& name) const {
        return (dir_ / "scenes" / (name + ".json")).string();
    }

private:
    std::optional<testsupport::TempDir> temp_;
    std::filesystem::path dir_;
    std::unique_ptr<eng::Engine> engine_;
};

} // namespace enginetest
