// The device services of a browser page, as a frame hook of the page's engine:
// - network: the browser's online/offline state is the reachability (offline: not reachable);
// - application state: the page hidden is the app in the background, shown again the
//   foreground; the change is handed over as it happens, also while no frames run;
// - screen: the density is the device pixel ratio (96 dots per CSS inch);
// - tilt: the device's orientation events (where the page was allowed them) as the sideways
//   lean in g, after the window's input has had its say;
// - screenshots: each picture the game wrote is offered as a PNG download;
// - storage: after a frame in which the preference store committed, the data folder is
//   written to the browser's storage (IndexedDB, all files in one transaction: a tab closed
//   at any moment keeps the last commit that reached it, or the one before).
// Does not: ask for the orientation permission itself (the page does, on the first tap).
#pragma once

#include "engine/core/FrameHook.h"
#include "engine/run/Engine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

class BrowserDevice : public eng::FrameHook {
public:
    // Joins the engine's frames; the engine must outlive it.
    explicit BrowserDevice(eng::Engine& engine);
    ~BrowserDevice() override;
    BrowserDevice(const BrowserDevice&) = delete;
    BrowserDevice& operator=(const BrowserDevice&) = delete;

    void beforeFrame() override;
    void afterFrame() override;

    // The page went hidden (true) or was shown again.
    void setHidden(bool hidden);
    // The one the page's events go to, or nullptr.
    static BrowserDevice* current();

private:
    eng::Engine& engine_;
    std::uint64_t commitsSynced_ = 0;
    std::vector<std::string> captures_;
    std::function<bool(const std::string&, int)> windowCapture_;
};

} // namespace frontend
