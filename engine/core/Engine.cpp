#include "engine/core/Engine.h"

#include "engine/audio/Audio.h"
#include "engine/core/SignalStack.h"
#include "engine/input/Input.h"
#include "engine/io/ContentPaths.h"
#include "engine/io/DataFiles.h"
#include "engine/io/Device.h"
#include "engine/io/JsonText.h"
#include "engine/io/Log.h"
#include "engine/io/PrefStore.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Gui.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace eng {

namespace {
Engine* gCurrent = nullptr;
constexpr double kTimeEpsilon = 1e-9;
constexpr int kMaxFixedStepsPerFrame = 50;
// Float's relative rounding step (2^-23). Waits and delays mostly come in float seconds, and
// 0.3f is 0.30000001...: without this slack a wait meant to end on a frame boundary would
// end one frame late.
constexpr double kFloatStep = 1.0 / 8388608.0;

// When a wait of `seconds` from `now` is over.
double endOfWait(double now, double seconds) {
    return now + seconds - std::fabs(seconds) * kFloatStep;
}

enum ListId { kListUpdate = 0, kListLate = 1, kListFixed = 2, kListGui = 3 };
constexpr std::uint32_t kListMasks[4] = {kCbUpdate, kCbLateUpdate, kCbFixedUpdate, kCbOnGui};

// A copy stands at a scene root, so paths into the original's subtree, which serialize wrote
// from the original's own scene root, must start at the copy's name instead.
void rebasePaths(nlohmann::json& j, const std::string& from, const std::string& to) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.compare(0, from.size(), from) == 0 &&
            (s.size() == from.size() || s[from.size()] == '/')) {
            std::string rebased = to + s.substr(from.size());
            j = std::move(rebased);
        }
    } else if (j.is_structured()) {
        for (auto& e : j) {
            rebasePaths(e, from, to);
        }
    }
}

template <class F> void guardedCall(Component& c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::error(std::string(what) + " of " + c.describe() + " failed: " + e.what());
    }
}
} // namespace

struct Engine::SeqRecord {
    Sequence::HandleType handle;
    Handle<Component> owner;
    Component* ownerRaw = nullptr;
    std::uint32_t generation = 1;
    WaitKind kind = WaitKind::None;
    double wakeAt = 0;
    std::uint64_t suspendFrame = 0;
    bool inUse = false;
    bool running = false;
    bool cancelled = false;
    // Place in the order of waits (see waitOrder_ in Engine.h).
    bool linked = false;
    std::uint32_t prev = kNoRecord, next = kNoRecord;
    std::uint64_t label = 0;
};

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), input_(std::make_unique<InputState>()),
      audio_(std::make_unique<AudioSystem>()), device_(std::make_unique<DeviceServices>()),
      gui_(std::make_unique<GuiRecorder>()),
      renderTextures_(std::make_unique<RenderTextureStore>()),
      renderer_(std::make_unique<HeadlessRenderer>()), random_(config_.seed),
      active_(std::make_unique<Scene>("", -1)) {
    // The thread that runs the game gets its own signal stack before anything can overflow.
    installSignalStack();
    if (config_.dataDir.empty()) {
        prefs_ = std::make_unique<PrefStore>();
    } else {
        prefs_ = std::make_unique<PrefStore>(config_.dataDir / "prefs.sqlite");
    }
    records_.emplace_back(); // record 0 means "not started"
    gCurrent = this;
    physics_ = std::make_unique<PhysicsWorld>(*this);
    addHook(physics_.get());
}

Engine::~Engine() {
    Engine* previous = gCurrent;
    gCurrent = this;
    unloadScene(*active_);
    unloadScene(persistent_);
    for (std::uint32_t i = 1; i < records_.size(); ++i) {
        if (records_[i].inUse && records_[i].handle) {
            records_[i].handle.destroy();
        }
    }
    prefs_->commit();
    gCurrent = previous == this ? nullptr : previous;
}

void Engine::setTimeScale(double scale, std::string who) {
    clock_.timeScale = scale < 0 ? 0 : scale;
    lastTimeScaleWrite_ = TimeScaleWrite{std::move(who), clock_.frameCount, clock_.timeScale};
}

void Engine::setRenderer(std::unique_ptr<Renderer> renderer) {
    renderer_ = renderer ? std::move(renderer) : std::make_unique<HeadlessRenderer>();
}

Engine& Engine::current() {
    if (!gCurrent) {
        throw std::logic_error("no engine is running");
    }
    return *gCurrent;
}

Engine* Engine::currentOrNull() {
    return gCurrent;
}

// --- build list and scenes -------------------------------------------------------------

void Engine::loadBuildList() {
    const auto& j = contentJson("build.json");
    const std::string file = (config_.contentDir / "build.json").string();
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        throw ContentError(file + ": at /scenes: expected an array of scene names");
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "scenes") {
            throw ContentError(file + ": at /" + it.key() +
                               ": expected only the key \"scenes\" at the top (unknown key \"" +
                               it.key() + "\")");
        }
    }
    std::vector<std::string> scenes;
    for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
        const auto& s = j["scenes"][i];
        const std::string at = file + ": at /scenes/" + std::to_string(i);
        if (!s.is_string()) {
            throw ContentError(at + ": expected a scene name (string)");
        }
        if (const std::string bad = contentPathProblem(s.get<std::string>()); !bad.empty()) {
            throw ContentError(at + ": expected a scene name inside content/scenes (" + bad + ")");
        }
        scenes.push_back(s.get<std::string>());
    }
    buildList_ = std::move(scenes);
}

void Engine::loadScene(const std::string& name) {
    pendingScene_ = name;
}

std::optional<std::string> Engine::takeLoadError() {
    auto e = std::move(loadError_);
    loadError_.reset();
    return e;
}

const nlohmann::json& Engine::contentJson(const std::filesystem::path& relativePath) {
    auto it = jsonCache_.find(relativePath);
    if (it != jsonCache_.end()) {
        return *it->second;
    }
    const std::filesystem::path file = config_.contentDir / relativePath;
    std::string whyNot;
    const std::optional<std::string> text = readRegularFile(file, whyNot);
    if (!text) {
        throw ContentError(file.string() + ": cannot be read (" + whyNot + ")");
    }
    auto j = std::make_unique<nlohmann::json>();
    try {
        *j = parseJsonText(*text);
    } catch (const JsonTextError& e) {
        throw ContentError(file.string() + ": malformed JSON: " + e.what());
    }
    return *jsonCache_.emplace(relativePath, std::move(j)).first->second;
}

void Engine::applySceneLoad() {
    std::string name = *pendingScene_;
    pendingScene_.reset();
    auto pos = std::find(buildList_.begin(), buildList_.end(), name);
    if (pos == buildList_.end()) {
        loadError_ = "scene \"" + name + "\" is not in the build list";
        Log::error(*loadError_);
        return;
    }
    int index = static_cast<int>(pos - buildList_.begin());
    auto scene = std::make_unique<Scene>(name, index);
    std::vector<GameObject*> built;
    try {
        const std::filesystem::path rel = std::filesystem::path("scenes") / (name + ".json");
        built = SceneFile::build(*this, contentJson(rel), (config_.contentDir / rel).string(),
                                 SceneFile::Kind::Scene);
    } catch (const ContentError& e) {
        loadError_ = e.what();
        Log::error(e.what());
        return;
    }
    unloadScene(*active_);
    // Objects made by the old scene's disable/destroy callbacks belong to the new scene.
    std::vector<GameObject*> madeDuringUnload = std::move(active_->roots_);
    active_ = std::move(scene);
    for (GameObject* go : madeDuringUnload) {
        go->scene_ = active_.get();
        active_->roots_.push_back(go);
    }
    for (GameObject* root : built) {
        root->scene_ = active_.get();
        active_->roots_.push_back(root);
    }
    for (GameObject* root : built) {
        activateBuilt(*root);
    }
}

// --- objects -------------------------------------------------------------------------------

GameObject& Engine::newObject(std::string name) {
    objects_.push_back(std::make_unique<GameObject>(std::move(name)));
    objects_.back()->storeIndex_ = objects_.size() - 1;
    return *objects_.back();
}

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    GameObject& go = newObject(std::move(name));
    if (parent) {
        go.parent_ = parent;
        parent->children_.push_back(&go);
        go.building_ = parent->building_;
    } else {
        go.scene_ = active_.get();
        active_->roots_.push_back(&go);
    }
    return go;
}

GameObject& Engine::createBuilding(std::string name, GameObject* parent) {
    GameObject& go = newObject(std::move(name));
    go.building_ = true;
    if (parent) {
        go.parent_ = parent;
        parent->children_.push_back(&go);
    }
    return go;
}

void Engine::removeFromParentOrScene(GameObject& go) {
    auto erase = [&](std::vector<GameObject*>& v) {
        auto it = std::find(v.begin(), v.end(), &go);
        if (it != v.end()) {
            v.erase(it);
        }
    };
    if (go.parent_) {
        erase(go.parent_->children_);
        go.parent_ = nullptr;
    } else if (go.scene_) {
        erase(go.scene_->roots_);
    }
    go.scene_ = nullptr;
}

void Engine::noteMoved(GameObject& go) {
    moved_.emplace_back(go);
}

void Engine::takeMoved(std::vector<Handle<GameObject>>& into) {
    into.swap(moved_);
    moved_.clear();
    for (const Handle<GameObject>& h : into) {
        if (GameObject* go = h.get()) {
            go->transform_.queued_ = false;
        }
    }
}

void Engine::reparent(GameObject& go, GameObject* newParent) {
    if (newParent == go.parent_) {
        return;
    }
    for (GameObject* p = newParent; p; p = p->parent_) {
        if (p == &go) {
            throw std::logic_error("cannot make " + go.path() + " a child of its own descendant");
        }
    }
    bool was = go.activeInHierarchy();
    Scene* scene = go.scene_;
    for (GameObject* r = &go; r; r = r->parent_) {
        scene = r->scene_ ? r->scene_ : scene;
    }
    removeFromParentOrScene(go);
    if (newParent) {
        go.parent_ = newParent;
        newParent->children_.push_back(&go);
    } else {
        go.scene_ = scene ? scene : active_.get();
        go.scene_->roots_.push_back(&go);
    }
    bool now = go.activeInHierarchy();
    if (was && !now) {
        deactivateSubtree(go);
    } else if (!was && now) {
        activateSubtree(go);
    }
}

void Engine::destroy(GameObject& object, double delaySeconds) {
    if (object.destroyed_) {
        return;
    }
    if (delaySeconds > 0) {
        delayedDestroy_.push_back(
            {Handle<GameObject>(object), endOfWait(clock_.time, delaySeconds)});
        return;
    }
    if (!object.destroyQueued_) {
        object.destroyQueued_ = true;
        pendingDestroy_.emplace_back(object);
    }
}

void Engine::destroy(Component& component) {
    if (!component.destroyed_) {
        pendingComponentDestroy_.emplace_back(component);
    }
}

void Engine::destroyImmediate(GameObject& object) {
    destroyNow(object);
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    if (object.parent_ || object.destroyed_) {
        Log::error("only a root object can survive scene loads: " + object.path());
        return;
    }
    if (object.scene_ == &persistent_) {
        return;
    }
    removeFromParentOrScene(object);
    object.scene_ = &persistent_;
    persistent_.roots_.push_back(&object);
}

bool Engine::walkActive(GameObject& go, const std::function<bool(GameObject&)>& fn) {
    if (!go.activeSelf_ || go.destroyed_) {
        return false;
    }
    if (fn(go)) {
        return true;
    }
    for (std::size_t i = 0; i < go.children_.size(); ++i) {
        if (walkActive(*go.children_[i], fn)) {
            return true;
        }
    }
    return false;
}

void Engine::forEachActive(const std::function<bool(GameObject&)>& fn) {
    for (Scene* s : {active_.get(), &persistent_}) {
        for (std::size_t i = 0; i < s->roots_.size(); ++i) {
            if (walkActive(*s->roots_[i], fn)) {
                return;
            }
        }
    }
}

GameObject* Engine::find(const std::string& name) {
    GameObject* found = nullptr;
    forEachActive([&](GameObject& go) {
        if (go.name() == name) {
            found = &go;
        }
        return found != nullptr;
    });
    return found;
}

GameObject* Engine::findWithTag(const std::string& tag) {
    GameObject* found = nullptr;
    forEachActive([&](GameObject& go) {
        if (go.tag() == tag) {
            found = &go;
        }
        return found != nullptr;
    });
    return found;
}

GameObject* Engine::findByPath(const std::string& path) {
    std::string rootName = path.substr(0, path.find('/'));
    std::string rest = path.size() > rootName.size() ? path.substr(rootName.size() + 1) : "";
    for (Scene* s : {active_.get(), &persistent_}) {
        for (GameObject* root : s->roots_) {
            if (root->name() != rootName || root->destroyed_) {
                continue;
            }
            if (rest.empty()) {
                return root;
            }
            if (Transform* t = root->transform().find(rest)) {
                return &t->gameObject();
            }
        }
    }
    return nullptr;
}

GameObject* Engine::instantiate(const std::string& prefabName) {
    if (const std::string bad = contentPathProblem(prefabName); !bad.empty()) {
        loadError_ =
            "prefab \"" + prefabName + "\" is not a name inside content/resources (" + bad + ")";
        Log::error(*loadError_);
        return nullptr;
    }
    const std::filesystem::path rel = std::filesystem::path("resources") / (prefabName + ".json");
    std::vector<GameObject*> built;
    try {
        built = SceneFile::build(*this, contentJson(rel), (config_.contentDir / rel).string(),
                                 SceneFile::Kind::Prefab);
    } catch (const ContentError& e) {
        // Reported like a scene that fails to load: the runner stops with it.
        loadError_ = e.what();
        Log::error(e.what());
        return nullptr;
    }
    GameObject* root = built.front();
    root->scene_ = active_.get();
    active_->roots_.push_back(root);
    activateBuilt(*root);
    return root->isDestroyed() ? nullptr : root;
}

GameObject* Engine::instantiate(const GameObject& original, Vec3 position, Quat rotation) {
    nlohmann::json doc = {{"object", SceneFile::serialize(original)}};
    if (original.parent()) {
        rebasePaths(doc, original.path(), original.name());
    }
    std::vector<GameObject*> built;
    try {
        built = SceneFile::build(*this, doc, "copy of " + original.path(), SceneFile::Kind::Prefab);
    } catch (const ContentError& e) {
        Log::error(e.what());
        return nullptr;
    }
    GameObject* root = built.front();
    root->transform().setLocalScale(original.transform().localScale());
    root->transform().setPositionAndRotation(position, rotation);
    root->scene_ = active_.get();
    active_->roots_.push_back(root);
    activateBuilt(*root);
    return root->isDestroyed() ? nullptr : root;
}

// --- lifecycle -------------------------------------------------------------------------------

void Engine::attachComponent(GameObject& go, Component& c) {
    if (go.activeInHierarchy()) {
        if (!c.awoken_) {
            c.awoken_ = true;
            if (c.callbacks_ & kCbAwake) {
                guardedCall(c, "awake", [&] { c.awake(); });
            }
        }
        if (c.enabled_ && !c.destroyed_ && go.activeInHierarchy()) {
            enableComponent(c);
        }
    }
}

void Engine::activateBuilt(GameObject& root) {
    std::function<void(GameObject&)> clear = [&](GameObject& g) {
        g.building_ = false;
        for (GameObject* ch : g.children_) {
            clear(*ch);
        }
    };
    clear(root);
    if (root.activeInHierarchy()) {
        activateSubtree(root);
    }
}

void Engine::discardBuilt(GameObject& root) {
    for (GameObject* ch : std::vector<GameObject*>(root.children_)) {
        discardBuilt(*ch);
    }
    root.destroyed_ = true;
    root.invalidateHandles();
    for (auto& c : root.components_) {
        c->destroyed_ = true;
        c->invalidateHandles();
    }
    removeFromParentOrScene(root);
    releaseObject(root);
}

void Engine::releaseObject(GameObject& go) {
    std::size_t i = go.storeIndex_;
    if (i >= objects_.size() || objects_[i].get() != &go) {
        return;
    }
    graveyard_.push_back(std::move(objects_[i]));
    if (i + 1 != objects_.size()) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->storeIndex_ = i;
    }
    objects_.pop_back();
}

void Engine::unloadScene(Scene& scene) {
    auto roots = std::move(scene.roots_);
    scene.roots_.clear();
    for (GameObject* root : roots) {
        if (!root->destroyed_) {
            root->scene_ = nullptr;
            if (root->activeInHierarchy() && !root->building_) {
                deactivateSubtree(*root);
            }
            destroySubtree(*root);
        }
    }
}

void Engine::activateSubtree(GameObject& go) {
    if (!go.activeSelf_ || go.destroyed_ || go.building_) {
        return;
    }
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        if (c.destroyed_) {
            continue;
        }
        if (!go.activeInHierarchy()) {
            return;
        }
        if (!c.awoken_) {
            c.awoken_ = true;
            if (c.callbacks_ & kCbAwake) {
                guardedCall(c, "awake", [&] { c.awake(); });
            }
        }
        if (c.enabled_ && !c.live_ && !c.destroyed_ && go.activeInHierarchy()) {
            enableComponent(c);
        }
    }
    for (GameObject* child : std::vector<GameObject*>(go.children_)) {
        if (go.activeInHierarchy() && child->parent_ == &go) {
            activateSubtree(*child);
        }
    }
}

void Engine::deactivateSubtree(GameObject& go) {
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        stopSequences(c);
        if (c.live_) {
            disableComponent(c);
        }
    }
    for (GameObject* child : std::vector<GameObject*>(go.children_)) {
        if (child->activeSelf_) {
            deactivateSubtree(*child);
        }
    }
}

void Engine::objectActiveChanged(GameObject& go, bool wasActiveInHierarchy) {
    bool now = go.activeInHierarchy();
    if (now && !wasActiveInHierarchy) {
        activateSubtree(go);
    } else if (!now && wasActiveInHierarchy) {
        deactivateSubtree(go);
    }
}

void Engine::componentEnabledChanged(Component& c) {
    if (!c.object_->activeInHierarchy()) {
        return;
    }
    if (c.enabled_ && !c.live_) {
        enableComponent(c);
    } else if (!c.enabled_ && c.live_) {
        disableComponent(c);
    }
}

void Engine::enableComponent(Component& c) {
    c.live_ = true;
    if (c.started_) {
        addToLists(c);
    } else if (!c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.emplace_back(c);
    }
    if (c.callbacks_ & kCbOnEnable) {
        guardedCall(c, "onEnable", [&] { c.onEnable(); });
    }
}

void Engine::disableComponent(Component& c) {
    c.live_ = false;
    removeFromLists(c);
    if (c.callbacks_ & kCbOnDisable) {
        guardedCall(c, "onDisable", [&] { c.onDisable(); });
    }
}

void Engine::addToLists(Component& c) {
    for (int l = 0; l < 4; ++l) {
        if (!(c.callbacks_ & kListMasks[l]) || c.listIndex_[l] >= 0) {
            continue;
        }
        if (l == dispatching_) {
            auto it = std::find_if(passRemovals_.begin(), passRemovals_.end(),
                                   [&](const auto& r) { return r.first == &c; });
            if (it != passRemovals_.end()) {
                c.listIndex_[l] = it->second;
                lists_[l][static_cast<std::size_t>(it->second)] = &c;
                passRemovals_.erase(it);
                continue;
            }
        }
        c.listIndex_[l] = static_cast<std::int32_t>(lists_[l].size());
        lists_[l].push_back(&c);
    }
}

void Engine::removeFromLists(Component& c) {
    for (int l = 0; l < 4; ++l) {
        if (c.listIndex_[l] >= 0) {
            if (l == dispatching_) {
                passRemovals_.emplace_back(&c, c.listIndex_[l]);
            }
            lists_[l][static_cast<std::size_t>(c.listIndex_[l])] = nullptr;
            c.listIndex_[l] = -1;
            listsDirty_ = true;
        }
    }
}

void Engine::compactLists() {
    if (!listsDirty_) {
        return;
    }
    for (int l = 0; l < 4; ++l) {
        auto& list = lists_[l];
        std::size_t out = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i]) {
                list[i]->listIndex_[l] = static_cast<std::int32_t>(out);
                list[out++] = list[i];
            }
        }
        list.resize(out);
    }
    listsDirty_ = false;
}

void Engine::destroyNow(GameObject& go) {
    if (go.destroyed_) {
        return;
    }
    if (go.activeInHierarchy() && !go.building_) {
        deactivateSubtree(go);
    }
    destroySubtree(go);
    if (sweepingDestroys_) {
        // Taken out of its parent's list with its siblings at the end of the sweep: one pass
        // per list instead of one per object.
        detachFrom_.push_back(go.parent_  ? &go.parent_->children_
                              : go.scene_ ? &go.scene_->roots_
                                          : nullptr);
        return;
    }
    removeFromParentOrScene(go);
}

void Engine::detachDestroyed() {
    std::sort(detachFrom_.begin(), detachFrom_.end());
    detachFrom_.erase(std::unique(detachFrom_.begin(), detachFrom_.end()), detachFrom_.end());
    for (std::vector<GameObject*>* list : detachFrom_) {
        if (list == nullptr) {
            continue;
        }
        std::erase_if(*list, [](GameObject* go) {
            if (!go->destroyed_) {
                return false;
            }
            go->parent_ = nullptr;
            go->scene_ = nullptr;
            return true;
        });
    }
    detachFrom_.clear();
}

void Engine::destroySubtree(GameObject& go) {
    go.destroyed_ = true;
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        stopSequences(c);
        if (c.live_) {
            disableComponent(c);
        }
        if (c.awoken_ && !c.destroyed_ && (c.callbacks_ & kCbOnDestroy)) {
            guardedCall(c, "onDestroy", [&] { c.onDestroy(); });
        }
        c.destroyed_ = true;
        removeFromLists(c);
        c.invalidateHandles();
    }
    for (GameObject* child : std::vector<GameObject*>(go.children_)) {
        // A child destroyed earlier in the same sweep is still listed until the sweep ends.
        if (!child->destroyed_) {
            destroySubtree(*child);
        }
    }
    go.invalidateHandles();
    releaseObject(go);
}

void Engine::processDestroys() {
    for (std::size_t i = 0; i < delayedDestroy_.size();) {
        if (!delayedDestroy_[i].object) {
            delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (clock_.time + kTimeEpsilon >= delayedDestroy_[i].at) {
            destroy(*delayedDestroy_[i].object);
            delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        auto objects = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        sweepingDestroys_ = true;
        for (auto& h : objects) {
            if (GameObject* go = h.get()) {
                destroyNow(*go);
            }
        }
        sweepingDestroys_ = false;
        detachDestroyed();
        auto comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (auto& h : comps) {
            Component* c = h.get();
            if (!c) {
                continue;
            }
            stopSequences(*c);
            if (c->live_) {
                disableComponent(*c);
            }
            if (c->awoken_ && (c->callbacks_ & kCbOnDestroy)) {
                guardedCall(*c, "onDestroy", [&] { c->onDestroy(); });
            }
            c->destroyed_ = true;
            c->invalidateHandles();
            auto& list = c->object_->components_;
            auto it =
                std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
            componentGraveyard_.push_back(std::move(*it));
            list.erase(it);
        }
    }
    graveyard_.clear();
    componentGraveyard_.clear();
}

// --- frame loop ------------------------------------------------------------------------------

void Engine::addHook(FrameHook* hook) {
    hooks_.push_back(hook);
}

void Engine::removeHook(FrameHook* hook) {
    std::erase(hooks_, hook);
}

void Engine::runFrame() {
    runFrame(config_.dt);
}

void Engine::runStarts() {
    // Components enabled during this pass start in it too, before any update.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c) {
            continue;
        }
        c->startQueued_ = false;
        if (!c->live_ || c->started_) {
            continue;
        }
        c->started_ = true;
        if (c->callbacks_ & kCbStart) {
            guardedCall(*c, "start", [&] { c->start(); });
        }
        if (c->live_) {
            addToLists(*c);
        }
    }
    startQueue_.clear();
}

void Engine::dispatch(int list, void (Component::*fn)(), const char* what) {
    auto& l = lists_[list];
    dispatching_ = list;
    for (std::size_t i = 0; i < l.size(); ++i) {
        if (Component* c = l[i]) {
            try {
                (c->*fn)();
            } catch (const std::exception& e) {
                Log::error(std::string(what) + " of " + c->describe() + " failed: " + e.what());
            }
        }
    }
    dispatching_ = -1;
    passRemovals_.clear();
}

void Engine::runFrame(double realDelta) {
    gCurrent = this;
    ++clock_.frameCount;
    clock_.realDelta = realDelta;
    clock_.realTime += realDelta;
    clock_.deltaTime = realDelta * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    input_->beginFrame();

    hookPass_ = hooks_;
    for (FrameHook* h : hookPass_) {
        h->beforeFrame();
    }
    if (pendingScene_) {
        applySceneLoad();
    }
    runStarts();

    if (clock_.timeScale > 0) {
        clock_.fixedAccumulator += clock_.deltaTime;
        int steps = 0;
        while (clock_.fixedAccumulator + kTimeEpsilon >= clock_.fixedDelta &&
               steps < kMaxFixedStepsPerFrame) {
            clock_.fixedAccumulator -= clock_.fixedDelta;
            ++steps;
            dispatch(kListFixed, &Component::fixedUpdate, "fixedUpdate");
            hookPass_ = hooks_;
            for (FrameHook* h : hookPass_) {
                h->fixedStep(clock_.fixedDelta);
            }
        }
        if (steps == kMaxFixedStepsPerFrame) {
            clock_.fixedAccumulator = 0;
        }
    }

    dispatch(kListUpdate, &Component::update, "update");
    resumeDue();
    dispatch(kListLate, &Component::lateUpdate, "lateUpdate");
    try {
        renderer_->drawFrame();
    } catch (const std::exception& e) {
        Log::error(std::string("drawing the frame failed: ") + e.what());
    }
    gui_->beginPass();
    dispatch(kListGui, &Component::onGui, "onGui");
    resumeEndOfFrame();

    processDestroys();
    compactLists();
    input_->endFrame();
    prefs_->commit();
    hookPass_ = hooks_;
    for (FrameHook* h : hookPass_) {
        h->afterFrame();
    }
}

void Engine::shutdown() {
    prefs_->commit();
}

void Engine::dispatchTrigger(GameObject& owner, Collider& other) {
    Handle<Collider> otherHandle(&other);
    for (std::size_t i = 0; i < owner.components_.size(); ++i) {
        Component& c = *owner.components_[i];
        if (c.live_ && (c.callbacks_ & kCbTrigger) && otherHandle) {
            guardedCall(c, "onTriggerEnter", [&] { c.onTriggerEnter(*otherHandle); });
        }
    }
}

void Engine::dispatchCollision(GameObject& owner, const Collision& collision) {
    for (std::size_t i = 0; i < owner.components_.size(); ++i) {
        Component& c = *owner.components_[i];
        if (c.live_ && (c.callbacks_ & kCbCollision)) {
            guardedCall(c, "onCollisionEnter", [&] { c.onCollisionEnter(collision); });
        }
    }
}

void Engine::willRenderObject(GameObject& owner) {
    for (std::size_t i = 0; i < owner.components_.size(); ++i) {
        Component& c = *owner.components_[i];
        if (c.live_ && (c.callbacks_ & kCbWillRender)) {
            guardedCall(c, "onWillRenderObject", [&] { c.onWillRenderObject(); });
        }
    }
}

// --- timed sequences ---------------------------------------------------------------------

void Engine::startSequence(Component& owner, Sequence sequence) {
    Sequence::HandleType h = sequence.release();
    if (!h) {
        return;
    }
    if (owner.destroyed_ || !owner.object_->activeInHierarchy()) {
        Log::error("a timed sequence cannot start on " + owner.describe() +
                   ": the object is inactive");
        h.destroy();
        return;
    }
    std::uint32_t id;
    if (!freeRecords_.empty()) {
        id = freeRecords_.back();
        freeRecords_.pop_back();
    } else {
        id = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
    }
    SeqRecord& r = records_[id];
    r.handle = h;
    r.owner = Handle<Component>(owner);
    r.ownerRaw = &owner;
    r.kind = WaitKind::None;
    r.inUse = true;
    r.running = false;
    r.cancelled = false;
    h.promise().record = id;
    owner.sequences_.push_back(id);
    ++liveSequences_;
    resume(id);
}

void Engine::resume(std::uint32_t id) {
    Sequence::HandleType h = records_[id].handle;
    records_[id].running = true;
    records_[id].kind = WaitKind::None;
    h.resume();
    SeqRecord& r = records_[id]; // records_ may have grown during the step
    r.running = false;
    if (h.promise().error) {
        std::exception_ptr error = h.promise().error;
        h.promise().error = nullptr;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Component* owner = r.owner.get();
            Log::error("timed sequence of " +
                       (owner ? owner->describe() : std::string("a destroyed component")) +
                       " failed: " + e.what());
        }
        finishRecord(id);
        return;
    }
    if (h.done() || r.cancelled || r.kind == WaitKind::None) {
        finishRecord(id);
    }
}

void Engine::finishRecord(std::uint32_t id) {
    SeqRecord& r = records_[id];
    if (!r.inUse) {
        return;
    }
    unlinkWait(id);
    if (Component* owner = r.owner.get()) {
        std::erase(owner->sequences_, id);
    } else if (r.ownerRaw && r.ownerRaw->handlesValid()) {
        std::erase(r.ownerRaw->sequences_, id);
    }
    Sequence::HandleType h = r.handle;
    r = SeqRecord{{}, {}, nullptr, r.generation + 1};
    freeRecords_.push_back(id);
    --liveSequences_;
    if (h) {
        h.destroy();
    }
}

void Engine::stopSequences(Component& owner) {
    if (owner.sequences_.empty()) {
        return;
    }
    auto ids = owner.sequences_;
    for (std::uint32_t id : ids) {
        SeqRecord& r = records_[id];
        if (r.inUse && r.running) {
            r.cancelled = true;
        }
    }
    for (std::uint32_t id : ids) {
        if (records_[id].inUse && !records_[id].running) {
            finishRecord(id);
        }
    }
    std::erase_if(owner.sequences_,
                  [&](std::uint32_t id) { return !records_[id].inUse || !records_[id].running; });
}

namespace {
// Heap order for timed waits: the earliest wake (then the earliest begun) on top.
constexpr auto laterWake = [](const auto& a, const auto& b) { return a.wakeAt > b.wakeAt; };
} // namespace

void Engine::suspendSequence(std::uint32_t id, WaitKind kind, double seconds) {
    SeqRecord& r = records_[id];
    r.kind = kind;
    r.suspendFrame = clock_.frameCount;
    switch (kind) {
    case WaitKind::GameTime:
        r.wakeAt = endOfWait(clock_.time, seconds);
        break;
    case WaitKind::RealTime:
        r.wakeAt = endOfWait(clock_.realTime, seconds);
        break;
    default:
        r.wakeAt = 0;
        break;
    }
    if (r.cancelled) {
        return;
    }
    Waiting w{id, r.generation};
    if (kind == WaitKind::EndOfFrame) {
        endOfFrame_.push_back(w);
        return;
    }
    linkWait(id);
    if (kind == WaitKind::NextFrame) {
        nextFrame_.push_back(w);
    } else {
        std::vector<Timed>& heap = kind == WaitKind::GameTime ? gameTimers_ : realTimers_;
        heap.push_back(Timed{r.wakeAt, w});
        std::push_heap(heap.begin(), heap.end(), laterWake);
    }
}

// The order of waits is the order one list of them would have, rebuilt in each
// pass: a wait made while a sequence is resumed takes that sequence's place (in
// the order made), any other wait goes to the end. Places are labels, so that
// due waits sort by them; a label between two neighbours halves their gap, and
// when no gap is left every label is given out again (rare: it takes dozens of
// waits made at one place in a row).
void Engine::linkWait(std::uint32_t id) {
    constexpr std::uint64_t kSpacing = std::uint64_t{1} << 32;
    SeqRecord& r = records_[id];
    const std::uint32_t after = inResumePass_ ? resumeAnchor_ : waitTail_;
    const std::uint32_t before = after == kNoRecord ? waitHead_ : records_[after].next;
    const std::uint64_t low = after == kNoRecord ? 0 : records_[after].label;
    if (before == kNoRecord) {
        if (low > UINT64_MAX - kSpacing) {
            relabelWaits();
            return linkWait(id);
        }
        r.label = low + kSpacing;
    } else {
        const std::uint64_t high = records_[before].label;
        if (high - low < 2) {
            relabelWaits();
            return linkWait(id);
        }
        r.label = low + (high - low) / 2;
    }
    r.prev = after;
    r.next = before;
    r.linked = true;
    (after == kNoRecord ? waitHead_ : records_[after].next) = id;
    (before == kNoRecord ? waitTail_ : records_[before].prev) = id;
    if (inResumePass_) {
        resumeAnchor_ = id;
    }
}

void Engine::unlinkWait(std::uint32_t id) {
    SeqRecord& r = records_[id];
    if (!r.linked) {
        return;
    }
    if (resumeAnchor_ == id) {
        resumeAnchor_ = r.prev;
    }
    (r.prev == kNoRecord ? waitHead_ : records_[r.prev].next) = r.next;
    (r.next == kNoRecord ? waitTail_ : records_[r.next].prev) = r.prev;
    r.prev = r.next = kNoRecord;
    r.linked = false;
}

void Engine::relabelWaits() {
    constexpr std::uint64_t kSpacing = std::uint64_t{1} << 32;
    std::uint64_t label = 0;
    for (std::uint32_t id = waitHead_; id != kNoRecord; id = records_[id].next) {
        label += kSpacing;
        records_[id].label = label;
    }
}

// Moves the waits on `heap` that are over at `now` to due_ (dropping those of
// sequences that ended meanwhile).
void Engine::takeDueTimers(std::vector<Timed>& heap, double now) {
    while (!heap.empty() && now + kTimeEpsilon >= heap.front().wakeAt) {
        std::pop_heap(heap.begin(), heap.end(), laterWake);
        const Waiting w = heap.back().wait;
        heap.pop_back();
        const SeqRecord& r = records_[w.record];
        if (r.generation == w.generation && r.linked) {
            due_.push_back(Due{r.label, w});
        }
    }
}

// The waits over at this point of the frame, resumed in the order of waits.
// Waits made while resuming are looked at in the next frame.
void Engine::resumeDue() {
    due_.clear();
    std::erase_if(nextFrame_, [&](const Waiting& w) {
        const SeqRecord& r = records_[w.record];
        if (r.generation != w.generation || !r.linked) {
            return true; // ended or cancelled meanwhile
        }
        if (clock_.frameCount > r.suspendFrame) {
            due_.push_back(Due{r.label, w});
            return true;
        }
        return false;
    });
    takeDueTimers(gameTimers_, clock_.time);
    takeDueTimers(realTimers_, clock_.realTime);
    if (due_.empty()) {
        return;
    }
    std::sort(due_.begin(), due_.end(),
              [](const Due& a, const Due& b) { return a.order < b.order; });
    inResumePass_ = true;
    for (const Due& d : due_) {
        SeqRecord& r = records_[d.wait.record];
        if (r.inUse && r.generation == d.wait.generation && !r.cancelled && r.linked) {
            resumeAnchor_ = r.prev;
            unlinkWait(d.wait.record);
            resume(d.wait.record);
        }
    }
    inResumePass_ = false;
    resumeAnchor_ = kNoRecord;
    due_.clear();
}

void Engine::resumeEndOfFrame() {
    if (endOfFrame_.empty()) {
        return;
    }
    endOfFrameSwap_.clear();
    std::swap(endOfFrame_, endOfFrameSwap_);
    // The waits present when this pass began; waits made during the pass land in
    // endOfFrame_ and are looked at next time.
    for (const Waiting& w : endOfFrameSwap_) {
        const SeqRecord& r = records_[w.record];
        if (r.inUse && r.generation == w.generation && !r.cancelled) {
            resume(w.record);
        }
    }
    endOfFrameSwap_.clear();
}

std::size_t Engine::runningSequenceCount() const {
    return liveSequences_;
}

// --- facades ---------------------------------------------------------------------------------

GameObject* find(const std::string& name) {
    return Engine::current().find(name);
}
GameObject* findWithTag(const std::string& tag) {
    return Engine::current().findWithTag(tag);
}
GameObject* instantiate(const std::string& prefabName) {
    return Engine::current().instantiate(prefabName);
}
GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation) {
    return Engine::current().instantiate(original, position, rotation);
}
void destroy(GameObject& object, double delaySeconds) {
    Engine::current().destroy(object, delaySeconds);
}
void destroyImmediate(GameObject& object) {
    Engine::current().destroyImmediate(object);
}
void dontDestroyOnLoad(GameObject& object) {
    Engine::current().dontDestroyOnLoad(object);
}

} // namespace eng
