/*
 * Owns the scenes, the subsystems and a flat list of components, and drives them frame by frame.
 * Scenes and parents own their objects; components_ holds plain pointers indexed by slot_, and a
 * destroyed component leaves a null there until ProcessDestroys compacts the list. Templates and
 * scenes are built asleep under a build target, then Awaken walks the finished tree. Callbacks may
 * change the tree at any moment, so walks copy their lists and test Ref handles before going on.
 * RequestDestroy only queues; ProcessDestroys does the work after rendering.
 */
#include "engine/Engine.h"

#include <SDL.h>

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/AudioDevice.h"
#include "engine/Camera.h"
#include "engine/Graphics.h"
#include "engine/HeadlessDrivers.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MixerAudioDevice.h"
#include "engine/PolygonCollider2D.h"
#include "engine/RecordingAudioDevice.h"
#include "engine/RenderSwitch.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Tweener.h"
#include "engine/ui/UISystem.h"

namespace engine {

// A switch shared by the whole process and changed through the returned reference; while false,
// RunFrame skips Render and does everything else.
bool& RenderingEnabled() {
    static bool enabled = true;
    return enabled;
}

namespace {
Engine* g_current = nullptr;
}  // namespace

Engine* Engine::Current() {
    return g_current;
}

Engine::Engine(Options options)
    : options_(std::move(options)), clock_(*this, options_.clock), scenes_(*this) {
    if (options_.headless) UseDummyDrivers();
    // Engines nest: the newest is current and its destructor restores the one before, so they must
    // be destroyed in reverse order. This is set before the subsystems are made, so Current()
    // already works in their constructors.
    previous_ = g_current;
    g_current = this;
    activeScene_ = std::make_unique<Scene>("Untitled", -1);
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    staging_ = std::make_unique<Scene>("Templates", -1);
    clock_.startCounter_ = SDL_GetPerformanceCounter();
    if (options_.createAudioDevice) MixerAudioDevice::PreloadLibrary();
    graphics_ = std::make_unique<Graphics>(options_);
    input_ = std::make_unique<Input>(!options_.headless);
    screen_ = std::make_unique<Screen>(*graphics_);
    ui_ = std::make_unique<ui::UISystem>(*this);
    tweens_ = std::make_unique<Tweener>();
    if (options_.createAudioDevice) {
        auto mixer = std::make_unique<MixerAudioDevice>();
        if (mixer->ok()) {
            audio_ = std::move(mixer);
        } else {
            Log::Warning("Audio device unavailable; playing silently");
        }
    }
    // Guarantees a device, so callers of audio() need no null check; SetAudioDevice ignores null
    // for the same reason.
    if (!audio_) audio_ = std::make_unique<RecordingAudioDevice>();
    graphics_->SetVSync(clock_.vSyncCount() > 0);
}

Engine::~Engine() {
    // Objects go first, while the subsystems still exist: an OnDisable may need them, as
    // AudioSource does to stop its voice.
    DestroyEverything();
    routines_.StopEverything();
    tweens_.reset();
    ui_.reset();
    audio_.reset();
    screen_.reset();
    input_.reset();
    graphics_.reset();
    g_current = previous_;
}

void Engine::SetAudioDevice(std::unique_ptr<AudioDevice> device) {
    if (device) audio_ = std::move(device);
}

std::vector<Scene*> Engine::loadedScenes() const {
    return {activeScene_.get(), persistent_.get()};
}

// The innermost build wins. Staging serves only when the active scene is already gone, as during
// teardown.
Scene* Engine::CreationTarget() const {
    if (!buildTargets_.empty()) return buildTargets_.back();
    return activeScene_ ? activeScene_.get() : staging_.get();
}

bool Engine::IsBuilding(const GameObject* object) const {
    const Scene* scene = object->scene();
    // Searches the whole stack, not just its top, so objects of an outer build still count as
    // unfinished while a nested template is built.
    return std::find(buildTargets_.begin(), buildTargets_.end(), scene) != buildTargets_.end();
}

// ---- object tree ----

void Engine::RegisterComponent(Component* component) {
    // Remembering the index lets destruction clear the entry without a search.
    component->slot_ = components_.size();
    component->createdFrame_ = frame();
    components_.push_back(component);
    if (auto* camera = dynamic_cast<Camera*>(component)) cameras_.push_back(camera);
    ++liveComponents_;
    pendingStart_.emplace_back(component);
    GameObject* object = component->gameObject();
    // During a build, Awake waits for the complete tree; otherwise a component added to an active
    // object wakes at once.
    if (!IsBuilding(object) && object->activeInHierarchy()) AwakenComponent(component);
}

void Engine::AwakenComponent(Component* component) {
    if (component->awoken_ || component->destroyed_) return;
    // Set before the call, so an Awake that toggles its own object cannot run a second time.
    component->awoken_ = true;
    component->Awake();
    // Awake may have disabled the component or deactivated its object, so the state is read
    // afresh.
    if (component->enabled_ && !component->destroyed_ && component->gameObject()->activeInHierarchy()) {
        EnableComponent(component);
    }
}

void Engine::EnableComponent(Component* component) {
    if (component->enabledState_ || component->destroyed_) return;
    component->enabledState_ = true;
    component->OnEnable();
}

void Engine::DisableComponent(Component* component) {
    if (!component->enabledState_) return;
    // enabledState_ keeps OnEnable and OnDisable paired: neither runs twice in a row, and a
    // component that was never enabled gets no OnDisable.
    component->enabledState_ = false;
    component->OnDisable();
    // Stopping after the callback also ends a routine that OnDisable itself started.
    routines_.StopAll(component);
}

namespace {
std::vector<Component*> ComponentsOf(GameObject* object) {
    std::vector<Component*> out;
    for (const auto& c : object->components()) out.push_back(c.get());
    return out;
}
std::vector<Ref<GameObject>> ChildrenOf(GameObject* object) {
    std::vector<Ref<GameObject>> out;
    for (std::size_t i = 0; i < object->childCount(); ++i) out.emplace_back(object->GetChild(i));
    return out;
}
}  // namespace

// Wakes an object's components before its children. The walk stops if a callback destroys or
// deactivates the object, and skips children that were moved to another parent.
void Engine::Awaken(GameObject* root) {
    Ref<GameObject> self(root);
    if (!root->activeInHierarchy()) return;
    for (Component* c : ComponentsOf(root)) {
        if (!self || !root->activeInHierarchy()) return;
        AwakenComponent(c);
    }
    for (auto& child : ChildrenOf(root)) {
        if (child && child->parent() == root) Awaken(child.get());
    }
}

void Engine::ActivationChanged(GameObject* node, bool nowActive) {
    Ref<GameObject> self(node);
    // A child switched off by itself stays inactive when its parent is activated, so it and its
    // subtree are skipped here.
    if (node->activeInHierarchy() != nowActive) return;
    for (Component* c : ComponentsOf(node)) {
        // A callback that flips the state back starts its own walk, so this one gives up.
        if (!self || node->activeInHierarchy() != nowActive) return;
        if (nowActive) {
            if (!c->awoken_) {
                AwakenComponent(c);
            } else if (c->enabled_) {
                EnableComponent(c);
            }
        } else {
            DisableComponent(c);
        }
    }
    for (auto& child : ChildrenOf(node)) {
        if (child && child->parent() == node) ActivationChanged(child.get(), nowActive);
    }
}

void Engine::RequestDestroy(GameObject* object) {
    if (object->destroyRequested_) return;
    object->destroyRequested_ = true;
    pendingDestroyObjects_.emplace_back(object);
}

void Engine::RequestDestroy(Component* component) {
    if (component->destroyRequested_) return;
    component->destroyRequested_ = true;
    pendingDestroyComponents_.emplace_back(component);
}

// Hands over ownership but leaves parent_ and scene_ as they were; a caller that keeps the object
// must set them. Returns null when the object is not in its list.
std::unique_ptr<GameObject> Engine::Detach(GameObject* object) {
    auto& list = object->parent_ != nullptr ? object->parent_->children_ : object->scene_->roots_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == object) {
            auto owned = std::move(*it);
            list.erase(it);
            return owned;
        }
    }
    return nullptr;
}

namespace {
void Collect(GameObject* node, std::vector<GameObject*>& out) {
    out.push_back(node);
    for (std::size_t i = 0; i < node->childCount(); ++i) Collect(node->GetChild(i), out);
}
}  // namespace

// Disables the whole subtree, then runs each OnDestroy, then unregisters the components, so
// callbacks still find the rest of the subtree in memory. Everything is freed together at the end.
void Engine::DestroyNow(GameObject* object) {
    if (object == nullptr || object->dying_) return;
    Ref<GameObject> self(object);
    // Stops a nested call for the same object from starting over.
    object->dying_ = true;
    std::vector<GameObject*> subtree;
    Collect(object, subtree);
    // Gathered before the first callback, since callbacks can change the tree; a Ref turns empty
    // if its component goes early.
    std::vector<Ref<Component>> doomed;
    for (GameObject* node : subtree) {
        for (Component* c : ComponentsOf(node)) doomed.emplace_back(c);
    }
    for (auto& c : doomed) {
        if (c) DisableComponent(c.get());
    }
    for (auto& c : doomed) {
        if (!c || c->destroyed_) continue;
        c->destroyed_ = true;
        if (c->awoken_) c->OnDestroy();
    }
    for (auto& c : doomed) {
        if (!c) continue;
        // Another component's callback may have started a routine on this one after it was
        // disabled.
        routines_.StopAll(c.get());
        components_[c->slot_] = nullptr;
        ForgetCamera(c.get());
        --liveComponents_;
    }
    if (!self) return;
    auto owned = Detach(object);
    owned.reset();
}

void Engine::ForgetCamera(Component* component) {
    auto it = std::find(cameras_.begin(), cameras_.end(), component);
    if (it != cameras_.end()) cameras_.erase(it);
}

std::vector<Camera*> Engine::Cameras() const {
    std::vector<Camera*> out;
    for (Camera* c : cameras_) {
        // Cameras of templates still being built in staging must not count as part of the game.
        if (c->destroyed_ || c->gameObject()->scene() == staging_.get()) continue;
        if (!c->gameObject()->activeInHierarchy()) continue;
        out.push_back(c);
    }
    return out;
}

void Engine::DestroyComponentNow(Component* component) {
    if (component->destroyed_) return;
    Ref<Component> self(component);
    DisableComponent(component);
    // Either callback may end the component, so the handle is tested before its members are
    // touched again.
    if (!self) return;
    component->destroyed_ = true;
    if (component->awoken_) component->OnDestroy();
    if (!self) return;
    routines_.StopAll(component);
    components_[component->slot_] = nullptr;
    ForgetCamera(component);
    --liveComponents_;
    auto& list = component->gameObject()->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == component; });
    // Erasing the owning pointer frees the component, so this comes last.
    if (it != list.end()) list.erase(it);
}

void Engine::ProcessDestroys() {
    // Callbacks may destroy more; those go in the same pass. The bound only stops a runaway chain.
    for (int round = 0; round < 1000; ++round) {
        if (pendingDestroyObjects_.empty() && pendingDestroyComponents_.empty()) break;
        // The queue is moved out before the walk, because callbacks may append to it; new requests
        // wait for the next round.
        auto components = std::move(pendingDestroyComponents_);
        pendingDestroyComponents_.clear();
        for (auto& c : components) {
            if (c) DestroyComponentNow(c.get());
        }
        auto objects = std::move(pendingDestroyObjects_);
        pendingDestroyObjects_.clear();
        for (auto& o : objects) {
            if (o) DestroyNow(o.get());
        }
    }
    // Compacts once fewer than half the slots are live: of 100 slots, 49 live ones trigger it and
    // 50 do not. Each slot_ must then be rewritten, or a later destruction would clear another
    // component's entry.
    if (components_.size() > 64 && liveComponents_ < components_.size() / 2) {
        std::erase(components_, nullptr);
        for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = i;
    }
}

void Engine::UnloadScene(std::unique_ptr<Scene>& scene) {
    if (!scene) return;
    // Teardown callbacks can add new roots to this scene, hence the repeated rounds; the cap ends
    // a chain that never dries up.
    for (int round = 0; round < 100 && scene->rootCount() > 0; ++round) {
        std::vector<Ref<GameObject>> roots;
        for (GameObject* r : scene->GetRootGameObjects()) roots.emplace_back(r);
        for (auto& r : roots) {
            if (r) DestroyNow(r.get());
        }
    }
    scene.reset();
}

void Engine::BuildScene(int buildIndex, const std::string& name, const SceneManager::Builder& builder) {
    // The new scene takes its place before the old one is emptied, so objects created by teardown
    // callbacks land in the new scene.
    auto old = std::move(activeScene_);
    activeScene_ = std::make_unique<Scene>(name, buildIndex);
    UnloadScene(old);
#if defined(__GLIBC__)
    // The old scene's heap goes back to the system before the new one is built: otherwise the allocator
    // keeps it, and the new scene's peak stands on top of the old one's.
    malloc_trim(0);
#endif
    Scene* scene = activeScene_.get();
    buildTargets_.push_back(scene);
    if (builder) builder(*scene);
    buildTargets_.pop_back();
    // Awake may add or destroy roots, so the walk uses a copy made of handles.
    std::vector<Ref<GameObject>> roots;
    for (GameObject* r : scene->GetRootGameObjects()) roots.emplace_back(r);
    for (auto& r : roots) {
        if (r) Awaken(r.get());
    }
    // Listeners are told only if this scene is still the active one after the Awake calls.
    if (activeScene_.get() == scene) scenes_.sceneLoaded.Raise(scene);
}

void Engine::DestroyEverything() {
    for (int round = 0; round < 10; ++round) {
        UnloadScene(activeScene_);
        UnloadScene(persistent_);
        ProcessDestroys();
        // Objects made by teardown callbacks land in the staging scene; clear it last.
        UnloadScene(staging_);
        // Another round is needed only when callbacks left components behind; ten rounds is the
        // limit.
        if (liveComponents_ == 0) break;
        activeScene_.reset();
        persistent_.reset();
    }
}

void Engine::MakePersistent(GameObject* object) {
    // The whole tree moves: passing a child makes its topmost ancestor persistent. A tree still
    // being built is left where it is.
    GameObject* root = object;
    while (root->parent_ != nullptr) root = root->parent_;
    if (root->scene_ == persistent_.get() || IsBuilding(root)) return;
    auto owned = Detach(root);
    if (!owned) return;
    root->scene_ = persistent_.get();
    persistent_->roots_.push_back(std::move(owned));
}

// ---- frame ----

void Engine::RunFrame(float dt) {
    if (dt < 0) dt = 0;
    // Time moves first, so input, updates, tweens and routines of this frame share one time and
    // frame number.
    clock_.Advance(dt);
    routines_.SetClock(clock_.frameCount(), clock_.time());
    inFrame_ = true;

    input_->BeginFrame(*screen_);
    input_->PollDevices(*screen_);
    input_->ApplyQueued(*screen_);
    if (input_->quitRequested()) Quit();
    graphics_->SyncSize(*screen_);
    ui_->BeginFrame();
    ui_->ProcessInput();
    // Follows the UI's input step because it asks whether the press began over UI.
    DispatchClickReleases();

    RunStarts();
    RunUpdates();
    // Tweens and routines run after Update and before Render, so their changes show in the same
    // frame.
    tweens_->Step(dt);
    routines_.RunFramePhase();
    if (RenderingEnabled()) graphics_->Render(*this);
    routines_.RunEndOfFramePhase();
    // Queued destruction is finished before a pending scene load; the second pass takes requests
    // made during that load.
    ProcessDestroys();
    scenes_.ProcessPendingLoads();
    ProcessDestroys();
    if (quitRequested_ && !quitCalled_) CallApplicationQuit();
    inFrame_ = false;
}

void Engine::RunStarts() {
    auto pending = std::move(pendingStart_);
    pendingStart_.clear();
    std::vector<Ref<Component>> keep;
    for (auto& ref : pending) {
        Component* c = ref.get();
        if (c == nullptr || c->started_ || c->destroyed_) continue;
        // A component created in frame 7 starts in frame 8 at the earliest. Disabled ones stay
        // queued until they are enabled.
        if (c->createdFrame_ < frame() && c->enabledState_) {
            c->started_ = true;
            c->Start();
        } else {
            keep.push_back(ref);
        }
    }
    // Start may have created components, which registered in the emptied list; they go behind the
    // older ones.
    keep.insert(keep.end(), pendingStart_.begin(), pendingStart_.end());
    pendingStart_ = std::move(keep);
}

void Engine::RunUpdates() {
    // The count is fixed first, so components added by an Update wait for the next frame. Indexing
    // survives a reallocation of the list, which iterators would not.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c != nullptr && c->started_ && c->enabledState_ && !c->destroyed_) c->Update();
    }
}

void Engine::DispatchClickReleases() {
    if (input_->GetMouseButtonDown(0)) {
        // A press that begins over UI belongs to the UI, never to the board below it.
        pressedCollider_ = ui_->pressBeganOverUI()
                               ? nullptr
                               : PolygonCollider2D::HitAtScreenPoint(input_->mouseDownPosition());
    }
    if (!input_->GetMouseButtonUp(0)) return;
    // Taking the press out clears it, so each press makes at most one click, whatever the release
    // hits.
    Ref<Component> pressed = std::exchange(pressedCollider_, {});
    PolygonCollider2D* released = PolygonCollider2D::HitAtScreenPoint(input_->mouseUpPosition());
    if (released == nullptr || !(pressed == released)) return;
    Ref<GameObject> object(released->gameObject());
    // Every enabled component on the object hears the click, not just the collider.
    for (Component* c : ComponentsOf(object.get())) {
        if (!object) return;
        if (c->enabledState_ && !c->destroyed_) c->OnMouseUpAsButton();
    }
}

void Engine::CallApplicationQuit() {
    // Set before the callbacks, so they run once; clearing running_ below then ends Run.
    quitCalled_ = true;
    std::vector<Ref<Component>> all;
    for (Component* c : components_) {
        if (c != nullptr) all.emplace_back(c);
    }
    for (auto& c : all) {
        if (c && c->enabledState_) c->OnApplicationQuit();
    }
    running_ = false;
}

void Engine::Quit() {
    // Only a request: the current frame finishes, and RunFrame calls the quit callbacks at its
    // end.
    quitRequested_ = true;
}

int Engine::Run() {
    running_ = true;
    std::uint64_t last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    while (running_ && !quitCalled_) {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        // A long stall (a debugger, a slow load) must not turn into one giant step.
        const float dt = static_cast<float>(std::min((now - last) / frequency, 1.0 / 3.0));
        last = now;
        RunFrame(dt);
        const int fps = clock_.targetFrameRate();
        // Sleeps only without vsync. At 60 fps with 5 ms spent, 11.67 ms remain and the cast makes
        // it 11.
        if (clock_.vSyncCount() == 0 && fps > 0) {
            const double spent = (SDL_GetPerformanceCounter() - now) / frequency;
            const double wait = 1.0 / fps - spent;
            if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    return 0;
}

void Engine::UnloadUnusedAssets() {
    graphics_->UnloadUnusedAssets();
}

// ---- instantiation ----

GameObject* Engine::BuildTemplate(const Template* source, GameObject* parent) {
    // Staging may already hold roots of an outer template build; only those added beyond this
    // count belong to this one.
    const std::size_t before = staging_->rootCount();
    buildTargets_.push_back(staging_.get());
    GameObject* root = source->factory() ? source->factory()() : nullptr;
    buildTargets_.pop_back();

    std::unique_ptr<GameObject> owned;
    // The result must be a root in staging; a child, or an object from another scene, counts as
    // nothing built.
    if (root != nullptr && root->parent() == nullptr && root->scene_ == staging_.get()) owned = Detach(root);
    // Stray roots the factory made besides its result go away unawakened.
    while (staging_->rootCount() > before) DestroyNow(staging_->roots_.back().get());
    if (!owned) {
        Log::Error("Template built no object: " + source->path());
        return nullptr;
    }
    if (parent != nullptr) {
        root->parent_ = parent;
        root->scene_ = nullptr;
        parent->children_.push_back(std::move(owned));
    } else {
        // The staging target is already popped, so this is the enclosing build's scene or the
        // active one.
        Scene* target = CreationTarget();
        root->scene_ = target;
        target->roots_.push_back(std::move(owned));
    }
    return root;
}

namespace {
GameObject* Place(const Template* source, const Vector3* position, GameObject* parent) {
    Engine* engine = Engine::Current();
    if (engine == nullptr || source == nullptr) {
        Log::Error("Instantiate: no template");
        return nullptr;
    }
    return engine->InstantiateTemplate(source, position, parent);
}
}  // namespace

GameObject* Engine::InstantiateTemplate(const Template* source, const Vector3* position, GameObject* parent) {
    GameObject* root = BuildTemplate(source, parent);
    if (root == nullptr) return nullptr;
    // Placed before waking, so Awake and OnEnable see the final position. Inside another build the
    // object stays asleep until that build's own Awaken reaches it.
    if (position != nullptr) root->transform().SetPosition(*position);
    if (!IsBuilding(root)) Awaken(root);
    return root;
}

GameObject* Instantiate(const Template* source, GameObject* parent) {
    return Place(source, nullptr, parent);
}

GameObject* Instantiate(const Template* source, Vector3 position, GameObject* parent) {
    return Place(source, &position, parent);
}

GameObject* Instantiate(std::string_view path, GameObject* parent) {
    const Template* source = Templates::Load(path);  // warns when missing
    // Place is skipped on null because it would log a second message.
    return source != nullptr ? Place(source, nullptr, parent) : nullptr;
}

}  // namespace engine
