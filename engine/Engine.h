#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/Clock.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/RoutineRunner.h"
#include "engine/SceneManager.h"
#include "engine/Template.h"

namespace engine {

class Camera;
class AudioDevice;
class Component;
class GameObject;
class Graphics;
class Input;
class Scene;
class Screen;
class Tweener;
namespace ui {
class UISystem;
}

// The running engine: the object tree and its scenes, the frame loop, the clock, routines, templates,
// input, graphics and audio. One engine is current at a time (tests make one per case).
//
// One frame, in this order: input (the UI's pointer events, then click releases on colliders, which
// skip a press that began over UI); Start of new components, then
// Update; tweens; routines waiting for a frame, seconds or a condition; rendering; routines waiting for the
// end of the frame; destruction of what was destroyed; pending scene loads; quitting when asked.
class Engine {
  public:
    struct Options {
        bool headless =
            true;  // software renderer on a surface, no window; of the devices only game controllers
        Clock::Mode clock = Clock::Mode::Virtual;
        int width = 1280;
        int height = 720;
        std::string title = "Game";
        bool createAudioDevice = false;  // SDL_mixer; otherwise the recording fake
    };

    explicit Engine(Options options);
    Engine() : Engine(Options{}) {}
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    const Options& options() const { return options_; }
    Clock& clock() { return clock_; }
    SceneManager& scenes() { return scenes_; }
    Templates& templates() { return templates_; }
    RoutineRunner& routines() { return routines_; }
    Input& input() { return *input_; }
    Graphics& graphics() { return *graphics_; }
    Screen& screen() { return *screen_; }
    AudioDevice& audio() { return *audio_; }
    ui::UISystem& ui() { return *ui_; }
    Tweener& tweens() { return *tweens_; }
    void SetAudioDevice(std::unique_ptr<AudioDevice> device);

    // One frame of dt seconds (the clocks call this).
    void RunFrame(float dt);
    // The real-time loop: frames until Quit; returns the exit code.
    int Run();
    // Ends the loop at the end of this frame; OnApplicationQuit runs first, once.
    void Quit();
    bool quitting() const { return quitRequested_; }
    bool inFrame() const { return inFrame_; }
    std::uint64_t frame() const { return clock_.frameCount(); }

    Scene* activeScene() const { return activeScene_.get(); }
    Scene* persistentScene() const { return persistent_.get(); }
    std::vector<Scene*> loadedScenes() const;

    // Every live component, in creation order.
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const;
    // FindObjectsOfType<Camera>() without walking every component: asked several times a frame.
    std::vector<Camera*> Cameras() const;

    // Builds a template (see Instantiate in Template.h).
    GameObject* InstantiateTemplate(const Template* source, const Vector3* position, GameObject* parent);

    // Asks the asset caches to drop what nothing refers to.
    void UnloadUnusedAssets();

  private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend void Destroy(GameObject*);
    friend void Destroy(Component*);
    friend void DontDestroyOnLoad(GameObject*);

    // Object tree bookkeeping.
    Scene* CreationTarget() const;
    bool IsBuilding(const GameObject* object) const;
    void RegisterComponent(Component* component);
    void ForgetCamera(Component* component);
    void Awaken(GameObject* root);
    void AwakenComponent(Component* component);
    void EnableComponent(Component* component);
    void DisableComponent(Component* component);
    void ActivationChanged(GameObject* root, bool nowActive);
    void RequestDestroy(GameObject* object);
    void RequestDestroy(Component* component);
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    void ProcessDestroys();
    std::unique_ptr<GameObject> Detach(GameObject* object);
    GameObject* BuildTemplate(const Template* source, GameObject* parent);
    void BuildScene(int buildIndex, const std::string& name, const SceneManager::Builder& builder);
    void UnloadScene(std::unique_ptr<Scene>& scene);
    void DestroyEverything();
    void MakePersistent(GameObject* object);

    // Frame phases.
    void RunStarts();
    void RunUpdates();
    void DispatchClickReleases();
    void CallApplicationQuit();

    Options options_;
    Clock clock_;
    SceneManager scenes_;
    Templates templates_;
    RoutineRunner routines_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Graphics> graphics_;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<ui::UISystem> ui_;
    std::unique_ptr<Tweener> tweens_;

    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> staging_;  // roots of templates being built
    std::vector<Scene*> buildTargets_;

    std::vector<Component*> components_;
    std::vector<Camera*> cameras_;  // live cameras, in creation order
    std::size_t liveComponents_ = 0;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<GameObject>> pendingDestroyObjects_;
    std::vector<Ref<Component>> pendingDestroyComponents_;
    Ref<Component> pressedCollider_;

    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool quitCalled_ = false;
    bool running_ = false;
    bool sdlReady_ = false;
    Engine* previous_ = nullptr;
};

}  // namespace engine

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace engine {

template <typename T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    // A failed dynamic_cast compares type names all the way up the hierarchy; whether a dynamic type
    // converts to T is asked once per type instead, and only the matches are cast.
    // Keyed by the type_info's address: a type with two copies of it only takes two entries.
    thread_local std::unordered_map<const std::type_info*, bool> converts;
    std::vector<T*> out;
    for (Component* c : components_) {
        if (c == nullptr || c->destroyed_) continue;
        auto [known, added] = converts.try_emplace(&typeid(*c), false);
        if (added) known->second = dynamic_cast<T*>(c) != nullptr;
        if (!known->second) continue;
        auto* t = dynamic_cast<T*>(c);
        if (t == nullptr || c->gameObject()->scene() == staging_.get()) continue;
        if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
        out.push_back(t);
    }
    return out;
}

template <typename T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

// Shortcuts for game code: the current engine's FindObjectsOfType / FindObjectOfType.
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    Engine* e = Engine::Current();
    return e ? e->FindObjectsOfType<T>(includeInactive) : std::vector<T*>{};
}
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    Engine* e = Engine::Current();
    return e ? e->FindObjectOfType<T>(includeInactive) : nullptr;
}

}  // namespace engine
