/*
 * Turns SDL events into pointer picks, focus moves and submits for the screen UI, and lays that UI
 * out and draws it after the frame. draw() computes the layout and hands it to the renderer, and
 * events that arrive later are judged against that same layout until the next draw(). Before the
 * first draw() there is no layout, so onEvent() ignores everything. onEvent() returns false on
 * every path, also for events the UI has acted on.
 */
#include "frontend/ui/UiPlugins.h"

#include "engine/core/GameObject.h"
#include "engine/io/Device.h"
#include "engine/run/Engine.h"
#include "frontend/input/PointerFilter.h"
#include "frontend/input/SdlInput.h"
#include "frontend/ui/UiPlugin.h"

#include <cmath>

namespace frontend {

std::vector<std::unique_ptr<FramePlugin>> makeUiPlugins(eng::Engine& engine,
                                                        RenderTextureLookup renderTextures) {
    std::vector<std::unique_ptr<FramePlugin>> plugins;
    plugins.push_back(std::make_unique<SdlInput>(engine));
    auto ui = std::make_unique<UiPlugin>(engine);
    // The lookup has to be set before the plugin moves into the list, because `ui` is null after
    // that move.
    ui->renderer().setRenderTextureLookup(std::move(renderTextures));
    plugins.push_back(std::move(ui));
    return plugins;
}

UiPlugin::UiPlugin(eng::Engine& engine) : engine_(engine), renderer_(engine.config().contentDir) {
    engine_.device().focusHook = [this] {
        std::string path;
        // Climbs from the focused object to its root and puts each parent's name in front: a
        // focused "Play" inside "Menu" inside "Canvas" gives "Canvas/Menu/Play". Without a focus
        // the path is empty.
        for (const eng::GameObject* go = events_.focused(); go; go = go->parent()) {
            path = path.empty() ? go->name() : go->name() + "/" + path;
        }
        return path;
    };
}

UiPlugin::~UiPlugin() {
    // The hook captures `this`, so it must not stay in the device once the plugin is gone.
    engine_.device().focusHook = nullptr;
}

namespace {
// SDL reports the mouse in window coordinates while the layout is in drawable pixels; on a
// high-density display the two differ.
eng::Vec2 toPixels(Uint32 windowId, int x, int y) {
    return windowToDrawable(windowId, static_cast<float>(x), static_cast<float>(y));
}
} // namespace

bool UiPlugin::onEvent(const SDL_Event& event) {
    if (!laidOut_ || pointerFiltered(engine_.runState(), event)) {
        return false; // nothing drawn yet, or a layer over the UI took it
    }
    switch (event.type) {
    case SDL_MOUSEMOTION:
        events_.pointerMoved(toPixels(event.motion.windowID, event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            events_.pointerPressed(toPixels(event.button.windowID, event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
            events_.pointerReleased(
                toPixels(event.button.windowID, event.button.x, event.button.y));
        }
        break;
    case SDL_KEYDOWN:
        // Key repeats are let through for the arrows and Tab, so holding one walks the focus
        // along.
        switch (event.key.keysym.sym) {
        case SDLK_UP:
            events_.navigate(eng::NavCommand::Up);
            break;
        case SDLK_DOWN:
            events_.navigate(eng::NavCommand::Down);
            break;
        case SDLK_LEFT:
            events_.navigate(eng::NavCommand::Left);
            break;
        case SDLK_RIGHT:
            events_.navigate(eng::NavCommand::Right);
            break;
        case SDLK_TAB:
            events_.navigate((event.key.keysym.mod & KMOD_SHIFT) ? eng::NavCommand::Previous
                                                                 : eng::NavCommand::Next);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // A held Enter keeps sending key-down events; only the first may submit, or one long
            // press would activate a button many times.
            if (event.key.repeat == 0) {
                events_.submit();
            }
            break;
        default:
            break;
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        stickNavigation(event.caxis.axis, event.caxis.value);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            events_.navigate(eng::NavCommand::Up);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            events_.navigate(eng::NavCommand::Down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            events_.navigate(eng::NavCommand::Left);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            events_.navigate(eng::NavCommand::Right);
            break;
        case SDL_CONTROLLER_BUTTON_A:
            events_.submit();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return false;
}

void UiPlugin::stickNavigation(Uint8 axis, Sint16 value) {
    // Each axis of the left stick has its own held state, so a push to the side does not block one
    // up or down. Other axes, such as the right stick and the triggers, are ignored.
    int* held = axis == SDL_CONTROLLER_AXIS_LEFTX   ? &stickX_
                : axis == SDL_CONTROLLER_AXIS_LEFTY ? &stickY_
                                                    : nullptr;
    if (!held) {
        return;
    }
    // A push past kStickPush moves the focus once; the stick must come back inside
    // kStickRest before it moves it again.
    float v = static_cast<float>(value) / 32767.0f;
    // A value of 20000 is 0.61 and moves the focus; easing back to 12000 (0.37) keeps the push
    // held, and 9000 (0.27) releases it. The gap between the limits stops a trembling stick from
    // moving the focus repeatedly. A stick thrown straight to the other side moves nothing until a
    // reading inside the rest zone has arrived.
    if (*held == 0 && std::fabs(v) >= kStickPush) {
        *held = v > 0 ? 1 : -1;
        // SDL's vertical stick axis grows downwards, so a positive value means Down.
        bool x = axis == SDL_CONTROLLER_AXIS_LEFTX;
        events_.navigate(x ? (*held > 0 ? eng::NavCommand::Right : eng::NavCommand::Left)
                           : (*held > 0 ? eng::NavCommand::Down : eng::NavCommand::Up));
    } else if (std::fabs(v) < kStickRest) {
        *held = 0;
    }
}

void UiPlugin::beforeFrame() {
    // Events were handled as they came, against the layout the player saw; the next
    // layout follows the frame, in draw().
}

void UiPlugin::draw(int width, int height) {
    events_.layout(engine_, {static_cast<float>(width), static_cast<float>(height)});
    laidOut_ = true;
    // The screen's density follows the interface's scaling; screenshots drawn larger leave
    // it alone.
    eng::DeviceServices& device = engine_.device();
    // An empty layout leaves the density as it was, as there is no interface scaling to take it
    // from.
    if (!events_.currentLayout().elements().empty() && width == device.screenWidth &&
        height == device.screenHeight) {
        device.dpi = events_.currentLayout().interfaceDpi();
    }
    renderer_.draw(engine_, events_, width, height);
}

} // namespace frontend
