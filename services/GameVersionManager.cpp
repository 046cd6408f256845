/*
 * Keeps the client's picture of version support current and shows the version on a label. One
 * registered component posts a form with platform, game, language and version; an accepted answer
 * replaces the stored data, then listeners are told. The first request waits for a frame end after
 * Start and skips the throttle, while later checks compare the settable clock with the time of the
 * last accepted answer. Instance, Start and OnDestroy all depend on the slot that Awake fills.
 */
#include "services/GameVersionManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ui/Text.h"
#include "platform/wire/Codes.h"
#include "rules/GlobalConsts.h"
#include "services/MakerWebService.h"

namespace {

engine::Ref<GameVersionManager>& Registered() {
    static engine::Ref<GameVersionManager> instance;
    return instance;
}

std::function<std::int64_t()>& Clock() {
    static std::function<std::int64_t()> clock;
    return clock;
}

}  // namespace

// The pointer comes from the slot Awake fills, not from AddComponent, so it is null when nothing
// registered.
GameVersionManager* GameVersionManager::Instance() {
    if (GameVersionManager* m = Registered().get()) return m;
    engine::GameObject* o = engine::GameObject::Create("Multiplayer Version Manager");
    if (o == nullptr) return nullptr;
    o->AddComponent<GameVersionManager>();
    return Registered().get();
}

bool GameVersionManager::IsInstanceActive() {
    return static_cast<bool>(Registered());
}

void GameVersionManager::SetClock(std::function<std::int64_t()> clock) {
    Clock() = std::move(clock);
}

std::int64_t GameVersionManager::Now() {
    return Clock() ? Clock()() : GlobalConsts::NowTimeInMilliseconds();
}

std::string GameVersionManager::ClientAppVersion() {
    return wire::kAppVersion;
}

// A second component destroys its whole object and leaves the first registered; Start and
// OnDestroy compare against the slot, so the loser neither sends nor clears it.
void GameVersionManager::Awake() {
    if (Registered() && Registered().get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Registered() = engine::Ref<GameVersionManager>(this);
    engine::DontDestroyOnLoad(gameObject());
}

void GameVersionManager::OnDestroy() {
    if (Registered().get() == this) Registered().reset();
}

void GameVersionManager::Start() {
    if (Registered().get() == this) StartRoutine(firstRun());
}

engine::Routine GameVersionManager::firstRun() {
    engine::Log::Info("Game Version: " + ClientAppVersion() + "\nEngine version: SDL2");
    co_await engine::EndOfFrame();
    co_await StartRoutine(SendRequestToServer(true));
}

void GameVersionManager::CheckVersionWithServer() {
    isCheckingVersion = true;
    StartRoutine(throttledCheck());
}

engine::Routine GameVersionManager::throttledCheck() {
    isCheckingVersion = true;
    // With an answer accepted at 1000000, a check at 1599999 sends nothing (599999 elapsed) and
    // one at 1600000 sends.
    if (Now() - lastDownloadTime >= downloadInterval) co_await StartRoutine(SendRequestToServer(true));
    isCheckingVersion = false;
}

engine::Routine GameVersionManager::WWWRequest() {
    const MakerWebService::Form form{{PlatformPOSTParameterName, std::to_string(GetPlatformParameterValue())},
                                     {GamePOSTParameterName, GamePostParameterValue},
                                     {LanguagePOSTParameterName, GetLanguageParameterValue()},
                                     {ClientVersionParameterName, ClientAppVersion()}};
    auto call = MakerWebService::PostForm(MakerWebService::Current().host + VersionPath, form);
    co_await MakerWebService::Wait(call);
    // A failed or unparsable answer leaves lastDownloadTime and the old data alone, so the next
    // check need not wait out a new interval.
    if (call->Failed()) {
        engine::Log::Warning("WWW Version Data Download Error: " + call->ErrorText());
        co_return;
    }
    std::optional<::VersionData> parsed = ::VersionData::FromJson(call->response.body);
    if (!parsed) co_return;
    // The event comes last so that handlers already read the new data.
    lastDownloadTime = Now();
    dataFromServerProcessed = true;
    versionData = *parsed;
    OnVersionDataCheckedWithServer.Raise();
}

void GameVersionManager::OnConnectionNotAllowed(OnlineFeaturePermissionState) {
    engine::Log::Error("Cannot check the version with the server.");
}

void GameVersionDisplayer::Awake() {
    if (!versionLabel) versionLabel = gameObject()->GetComponent<engine::ui::Text>();
    refresh();
}

void GameVersionDisplayer::OnEnable() {
    refresh();
}

void GameVersionDisplayer::refresh() {
    // Called for its side effect; the text below is static and needs no instance.
    GameVersionManager::Instance();
    if (versionLabel) versionLabel->text = "v" + GameVersionManager::ClientAppVersion();
}
