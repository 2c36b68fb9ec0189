/*
 * Draws the developer panels with Dear ImGui and lets them change the running game. onEvent()
 * feeds input to ImGui, build() lays the windows out from the engine's live scenes, and render()
 * sends that layout to OpenGL, so build() has to come first in a frame. A click in the object tree
 * stores a handle in selected_, which the inspector resolves again on each build. From there each
 * component's reflected fields are shown as widgets, and a changed value goes straight back into
 * the live object. A rejected edit leaves its reason in editError_, shown below the components
 * until an edit succeeds or another object is clicked.
 */
#include "frontend/window/DevOverlay.h"

#include "engine/io/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/run/Engine.h"
#include "frontend/gl/Gl.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>

namespace frontend {

// The ImGui context comes first because both backends keep their state in it. The OpenGL context
// must be current here, as the OpenGL backend queries it while starting.
DevOverlay::DevOverlay(SDL_Window* window, SDL_GLContext context, eng::Engine& engine)
    : engine_(engine) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no imgui.ini next to the player's working directory
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window, context);
    ImGui_ImplOpenGL3_Init(gl::glslVersion());
}

// Undoes the constructor in reverse: the backends still need the ImGui context, and the OpenGL one
// deletes GL objects, so the GL context must still be current. Window::detach() resets the overlay
// before the window deletes that context.
DevOverlay::~DevOverlay() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DevOverlay::onEvent(const SDL_Event& event) {
    // With both panels closed ImGui is not even told of the event, and the window passes it on to
    // its plugins.
    if (!treeOpen_ && !statsOpen_) {
        return false;
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    // ImGui has already had the event; the result only decides whether the plugins get it too. The
    // capture flags are worked out when ImGui starts a frame, so they describe the layout of the
    // last build().
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_MOUSEMOTION:
        return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        return io.WantCaptureKeyboard;
    default:
        return false;
    }
}

// Recurses through the children, but only below nodes that are open, so a closed branch costs one
// row.
void DevOverlay::objectTree(eng::GameObject& go) {
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (go.children().empty()) {
        flags |= ImGuiTreeNodeFlags_Leaf;
    }
    if (selected_.get() == &go) {
        flags |= ImGuiTreeNodeFlags_Selected;
    }
    if (!go.activeInHierarchy()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
    }
    // The object's address serves as the ImGui id, so siblings with the same name keep separate
    // open states. The name is passed through "%s" because it may contain percent signs.
    bool open = ImGui::TreeNodeEx(static_cast<void*>(&go), flags, "%s", go.name().c_str());
    if (!go.activeInHierarchy()) {
        ImGui::PopStyleColor();
    }
    // Asks about the last submitted item, so it has to stand before the children add items of
    // their own.
    if (ImGui::IsItemClicked()) {
        selected_ = eng::Handle<eng::GameObject>(&go);
        editError_.clear();
    }
    // ImGui wants a TreePop() for each node reported open, and it reports leaves as open too.
    if (open) {
        for (eng::GameObject* child : go.children()) {
            objectTree(*child);
        }
        ImGui::TreePop();
    }
}

// Each field makes a round trip through JSON: f.write() gives its present value, the kind of that
// value picks the widget, and an edit goes back through f.read(). The widget thus follows the
// value's JSON type, not a declared C++ type.
void DevOverlay::fields(eng::Component& c) {
    const eng::TypeInfo* type = c.typeInfo();
    if (!type || !type->self) {
        ImGui::TextDisabled("(no reflected fields)");
        return;
    }
    void* self = type->self(c);
    for (const eng::FieldInfo& f : type->fields) {
        eng::Json value = f.write(self);
        eng::Json edited = value;
        bool changed = false;
        ImGui::PushID(f.name.c_str());
        if (value.is_boolean()) {
            bool b = value.get<bool>();
            changed = ImGui::Checkbox(f.name.c_str(), &b);
            edited = b;
        } else if (value.is_number_integer()) {
            int i = value.get<int>();
            changed = ImGui::InputInt(f.name.c_str(), &i);
            edited = i;
        } else if (value.is_number()) {
            float x = value.get<float>();
            changed = ImGui::DragFloat(f.name.c_str(), &x, 0.05f);
            edited = x;
        } else if (value.is_string()) {
            std::string s = value.get<std::string>();
            // s is filled anew from the field on each build; ImGui keeps the half-typed text
            // itself while the box is active, and the edit is taken only on Enter.
            changed = ImGui::InputText(f.name.c_str(), &s, ImGuiInputTextFlags_EnterReturnsTrue);
            edited = s;
        } else {
            // Vectors, lists, references and records: edited as their scene-file JSON.
            std::string text = value.dump();
            if (ImGui::InputText(f.name.c_str(), &text, ImGuiInputTextFlags_EnterReturnsTrue)) {
                // The last argument turns exceptions off: broken text such as "[1, 2" gives a
                // discarded value, so the field keeps its old value and the error line names it.
                edited = eng::Json::parse(text, nullptr, false);
                changed = !edited.is_discarded();
                if (!changed) {
                    editError_ = f.name + ": not JSON";
                }
            }
        }
        if (changed) {
            // Gives the edit what reading a scene file would have: the content folder, the assets,
            // and object paths looked up among the engine's present objects. The context lives for
            // this one edit, so its deferred work is run before the block ends.
            eng::LoadContext ctx;
            ctx.file = "developer overlay";
            ctx.contentDir = engine_.config().contentDir;
            ctx.assets = &engine_.assets();
            ctx.resolvePath = [this](std::string_view path) {
                return engine_.findByPath(std::string(path));
            };
            try {
                const eng::JsonDocument doc = eng::jsonDocument(edited);
                const eng::LoadContext::Step step(ctx, f.name);
                f.read(self, doc.root(), ctx);
                ctx.runDeferred();
                editError_.clear();
            } catch (const std::exception& e) {
                editError_ = e.what();
            }
        }
        ImGui::PopID();
    }
}

void DevOverlay::inspector() {
    eng::GameObject* go = selected_.get();
    if (!go) {
        ImGui::TextDisabled("Select an object in the tree.");
        return;
    }
    // This and the widgets below edit local copies and call the setter only on a change, so
    // looking at an object writes nothing to it.
    bool active = go->activeSelf();
    if (ImGui::Checkbox("active", &active)) {
        go->setActive(active);
    }
    ImGui::Text("tag %s  layer %d", go->tag().c_str(), go->layer());
    auto& t = go->transform();
    eng::Vec3 p = t.localPosition();
    // DragFloat3 writes three floats from this address, which relies on x, y and z lying next to
    // each other in Vec3. The same holds for rotation and scale.
    if (ImGui::DragFloat3("position", &p.x, 0.05f)) {
        t.setLocalPosition(p);
    }
    eng::Vec3 r = t.localEulerAngles();
    if (ImGui::DragFloat3("rotation", &r.x, 0.5f)) {
        t.setLocalEulerAngles(r);
    }
    eng::Vec3 s = t.localScale();
    if (ImGui::DragFloat3("scale", &s.x, 0.02f)) {
        t.setLocalScale(s);
    }
    for (const auto& owned : go->components()) {
        eng::Component& c = *owned;
        const eng::TypeInfo* type = c.typeInfo();
        std::string title = type ? type->name : c.describe();
        // Two components of one type have the same title and the same "enabled" label; the address
        // in the id keeps their widgets apart.
        ImGui::PushID(&c);
        if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            bool enabled = c.enabled();
            if (ImGui::Checkbox("enabled", &enabled)) {
                c.setEnabled(enabled);
            }
            fields(c);
        }
        ImGui::PopID();
    }
    if (!editError_.empty()) {
        ImGui::TextColored(ImVec4(1, 0.4f, 0.4f, 1), "%s", editError_.c_str());
    }
}

void DevOverlay::build(const RenderStats& stats, double frameMs) {
    // Remembered apart from the open flags, so that render() draws only when this build made a
    // layout, even if a panel is toggled in between.
    built_ = treeOpen_ || statsOpen_;
    if (!built_) {
        return;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (statsOpen_) {
        ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_Always);
        ImGui::SetNextWindowBgAlpha(0.6f);
        ImGui::Begin("Stats", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                         ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings);
        // A frame time of 0 shows 0 fps instead of dividing by it; 20 ms shows 50 fps.
        ImGui::Text("frame %.2f ms (%.0f fps)", frameMs, frameMs > 0 ? 1000.0 / frameMs : 0.0);
        ImGui::Text("draw calls %d", stats.drawCalls);
        ImGui::Text("triangles %ld", stats.triangles);
        ImGui::Text("objects %d  cameras %d", stats.objects, stats.cameras);
        ImGui::End();
    }
    if (treeOpen_) {
        // Applied only when a window first appears, so it can be moved afterwards; with no ini
        // file the places start afresh in each run. The three windows stand in a row with gaps of
        // 8: 8 + 300 + 8 = 316, and 316 + 360 + 8 = 684.
        ImGui::SetNextWindowPos(ImVec2(8, 120), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(300, 420), ImGuiCond_FirstUseEver);
        ImGui::Begin("Objects");
        for (eng::Scene* scene : {&engine_.activeScene(), &engine_.persistentScene()}) {
            if (ImGui::TreeNodeEx(scene->name().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                for (eng::GameObject* root : scene->roots()) {
                    objectTree(*root);
                }
                ImGui::TreePop();
            }
        }
        ImGui::End();

        ImGui::SetNextWindowPos(ImVec2(316, 120), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(360, 420), ImGuiCond_FirstUseEver);
        ImGui::Begin("Inspector");
        inspector();
        ImGui::End();

        ImGui::SetNextWindowPos(ImVec2(684, 120), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(420, 300), ImGuiCond_FirstUseEver);
        ImGui::Begin("Clock and log");
        eng::Clock& clock = engine_.clock();
        ImGui::Text("game %.2f s  real %.2f s  frame %llu", clock.time, clock.realTime,
                    static_cast<unsigned long long>(clock.frameCount));
        float scale = static_cast<float>(clock.timeScale);
        if (ImGui::SliderFloat("time scale", &scale, 0, 4)) {
            clock.timeScale = scale;
        }
        ImGui::Separator();
        const auto& lines = eng::Log::lines();
        // Shows the last 200 lines: with 450 lines it starts at 250, with 120 at 0. The test comes
        // before the subtraction because the unsigned result would wrap round for a short log.
        std::size_t from = lines.size() > 200 ? lines.size() - 200 : 0;
        ImGui::BeginChild("log");
        for (std::size_t i = from; i < lines.size(); ++i) {
            const eng::LogLine line = lines[i];
            if (line.level == eng::LogLevel::Error) {
                ImGui::TextColored(ImVec4(1, 0.45f, 0.45f, 1), "%.*s",
                                   static_cast<int>(line.text.size()), line.text.data());
            } else {
                ImGui::TextUnformatted(line.text.data(), line.text.data() + line.text.size());
            }
        }
        // Follows new lines only while the view is already at the bottom, so someone who scrolled
        // up to read is not pulled down.
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) {
            ImGui::SetScrollHereY(1.0f);
        }
        ImGui::EndChild();
        ImGui::End();
    }
    // Only finishes the draw lists; nothing reaches OpenGL until render(), which may draw the same
    // lists several times.
    ImGui::Render();
}

void DevOverlay::render(int superSize) {
    if (!built_) {
        return;
    }
    ImDrawData* data = ImGui::GetDrawData();
    ImVec2 scale = data->FramebufferScale;
    // The layout stays in window units and only its mapping to pixels grows: a high-density scale
    // of 2 with a superSize of 3 gives 6 pixels to a unit.
    data->FramebufferScale =
        ImVec2(scale.x * static_cast<float>(superSize), scale.y * static_cast<float>(superSize));
    ImGui_ImplOpenGL3_RenderDrawData(data);
    // Put back because further captures of this frame draw the same data, and their factors would
    // otherwise multiply.
    data->FramebufferScale = scale;
}

} // namespace frontend
