// The developer overlays, drawn with Dear ImGui on top of everything else:
//   F1: the loaded scenes' object tree, the selected object's components with their
//       reflected fields (edited through the reflection registry, as scene files set them),
//       the clock with its time scale, and the tail of the log;
//   F3: frame time, draw calls, triangles and objects drawn.
// Both are closed at start; while one is open it appears in screenshots too. An idle,
// closed overlay costs nothing per frame.
#pragma once

#include "engine/core/Handle.h"
#include "frontend/render/GlRenderer.h"

#include <SDL.h>
#include <string>

namespace eng {
class Component;
class Engine;
class GameObject;
} // namespace eng

namespace frontend {

class DevOverlay {
public:
    DevOverlay(SDL_Window* window, SDL_GLContext context, eng::Engine& engine);
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    bool treeOpen() const { return treeOpen_; }
    bool statsOpen() const { return statsOpen_; }
    void setTreeOpen(bool open) { treeOpen_ = open; }
    void setStatsOpen(bool open) { statsOpen_ = open; }

    // True when an open overlay takes the event (the pointer or the keyboard is on it).
    bool onEvent(const SDL_Event& event);
    // Lays out this frame's overlays (nothing when both are closed).
    void build(const RenderStats& stats, double frameMs);
    // Draws what build() laid out into the bound framebuffer, at superSize times the
    // window's size (screenshots at a size factor).
    void render(int superSize);

private:
    void objectTree(eng::GameObject& go);
    void inspector();
    void fields(eng::Component& c);

    eng::Engine& engine_;
    bool treeOpen_ = false;
    bool statsOpen_ = false;
    bool built_ = false;
    eng::Handle<eng::GameObject> selected_;
    std::string editError_;
};

} // namespace frontend
