/*
 * Tracks whether online features are permitted and runs profanity checks off the calling thread.
 * Permission checks are routines on the PlatformHelper component that move two stored states,
 * basic and multiplayer, through Veryfing to a result; a caller that finds a check under way waits
 * for it. A profanity check starts as a routine on the requester, posts the platform's hook to a
 * shared pool and reports through the handler once the worker clears a flag. PlatformHelper is the
 * single component that owns the platform object, the default one accepting all text.
 */
#include "services/PlatformHelper.h"

#include <atomic>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Singleton.h"
#include "frame/GlobalPrefs.h"

using engine::Log;
using engine::Routine;

namespace {

const char* FeatureLabel(OnlineFeatureType t) {
    switch (t) {
        case OnlineFeatureType::None:
            return "None";
        case OnlineFeatureType::Basic:
            return "Basic";
        case OnlineFeatureType::Multiplayer:
            return "Multiplayer";
    }
    return "Unknown";
}

const char* Flag(bool b) {
    return b ? "True" : "False";
}

// One pool for the process, its size the platform layer's thread limit.
boost::asio::thread_pool& Pool() {
    static boost::asio::thread_pool pool(PlatformHelperBase::MaxWorkerThreads);
    return pool;
}

}  // namespace

// Shared by the waiting routine and the pool's work item, each holding a reference. The routine
// fills in the input before posting and leaves the results alone until running is false; that flag
// is the hand-over point, so the other fields need no lock.
struct PlatformHelperBase::ProfanityRequest {
    bool replace = true;  // else a word check
    std::string text;
    Language language = Language::English;
    // Written by the work item before it clears running.
    bool operationSuccess = false;
    std::string result;
    int maskedWordsCount = 0;
    bool isWordLegal = false;
    std::atomic<bool> running{true};
};

PlatformHelperBase::PlatformHelperBase() {
    init();
}

PlatformHelperBase::~PlatformHelperBase() {
    std::unique_lock lock(inFlightMutex_);
    inFlightDone_.wait(lock, [this] { return inFlight_ == 0; });
}

std::string OnlineFeatureTypeName(OnlineFeatureType type) {
    return FeatureLabel(type);
}

void PlatformHelperBase::init() {
    // Builds the pool now, so the first profanity check does not have to.
    Pool();
}

// Returns a reference so that callers can change the state in place. None shares the basic state,
// unlike in GetPermissionStateForOnlineFeature, where it is an error.
OnlineFeaturePermissionState& PlatformHelperBase::StoredState(OnlineFeatureType featureType) {
    return featureType == OnlineFeatureType::Multiplayer ? multiplayerFeaturesPermissionState
                                                         : basicFeaturesPermissionState;
}

bool PlatformHelperBase::isConnectedToNetwork() {
    // No reachability service on the desktop: the network counts as there.
    Log::Info("Internet reachability: ReachableViaLocalAreaNetwork");
    return true;
}

// The network is asked first, so without one the answer is NetworkNotAvaible even if the stored
// state is Allowed. A type other than Basic or Multiplayer is logged and gets Forbidden.
OnlineFeaturePermissionState PlatformHelperBase::GetPermissionStateForOnlineFeature(
    OnlineFeatureType featureType) {
    if (!isConnectedToNetwork()) return OnlineFeaturePermissionState::NetworkNotAvaible;
    if (featureType == OnlineFeatureType::Multiplayer) return multiplayerFeaturesPermissionState;
    if (featureType == OnlineFeatureType::Basic) return basicFeaturesPermissionState;
    Log::Error("Unkown Feature Type");
    return OnlineFeaturePermissionState::Forbidden;
}

// Brings a feature to a settled state and returns no result; callers read the state afterwards.
// With a network, Allowed returns at once, Veryfing waits for the running check, and any other
// state, Forbidden included, starts a new one.
Routine PlatformHelperBase::VerifyOnlineFeaturePermissionIfNeeded(OnlineFeatureType featureType,
                                                                  bool backgroundCall) {
    Log::Info(std::string("Verify online feature permission if needed. Feature type: ") +
              FeatureLabel(featureType) + ", is a background call: " + Flag(backgroundCall));
    const OnlineFeaturePermissionState state = GetPermissionStateForOnlineFeature(featureType);
    PlatformHelper* host = PlatformHelper::Instance();
    if (isConnectedToNetwork()) {
        if (state == OnlineFeaturePermissionState::Veryfing) {
            co_await engine::WaitWhile([this, featureType] {
                return GetPermissionStateForOnlineFeature(featureType) ==
                       OnlineFeaturePermissionState::Veryfing;
            });
        } else if (state != OnlineFeaturePermissionState::Allowed) {
            co_await host->StartRoutine(VerifyOnlineFeaturePermisson(featureType, backgroundCall));
        }
        co_return;
    }
    // Without a network a background call gives up quietly, as does a call that finds either
    // feature already reconnecting.
    if (backgroundCall || basicFeaturesPermissionState == OnlineFeaturePermissionState::Reconnecting ||
        multiplayerFeaturesPermissionState == OnlineFeaturePermissionState::Reconnecting)
        co_return;
    basicFeaturesPermissionState = multiplayerFeaturesPermissionState =
        OnlineFeaturePermissionState::Reconnecting;
    co_await host->StartRoutine(tryToReconnect());
    if (basicFeaturesPermissionState == OnlineFeaturePermissionState::None &&
        multiplayerFeaturesPermissionState == OnlineFeaturePermissionState::None)
        co_await host->StartRoutine(VerifyOnlineFeaturePermissionIfNeeded(featureType, backgroundCall));
}

Routine PlatformHelperBase::VerifyOnlineFeaturePermisson(OnlineFeatureType featureType, bool backgroundCall) {
    Log::Info(std::string("Verify online feature permission. Feature type: ") + FeatureLabel(featureType) +
              ",  is a background call: " + Flag(backgroundCall));
    // Tested again here because this routine can also be started directly; a second caller waits
    // for the first result instead of validating twice.
    if (StoredState(featureType) == OnlineFeaturePermissionState::Veryfing) {
        co_await engine::WaitWhile([this, featureType] {
            return StoredState(featureType) == OnlineFeaturePermissionState::Veryfing;
        });
        co_return;
    }
    // The mark is set before the validation starts, so calls arriving meanwhile wait. Type None is
    // validated without a mark, as it has no state of its own.
    if (featureType == OnlineFeatureType::Basic || featureType == OnlineFeatureType::Multiplayer)
        StoredState(featureType) = OnlineFeaturePermissionState::Veryfing;
    co_await PlatformHelper::Instance()->StartRoutine(
        validateUserOnlinePermissons(featureType, backgroundCall));
}

// Grants both features whichever was asked for, so a check for Basic also sets Multiplayer to
// Allowed. Leaving Veryfing is what releases the routines waiting on either state.
Routine PlatformHelperBase::validateUserOnlinePermissons(OnlineFeatureType, bool) {
    lastValidationCancelled_ = false;
    basicFeaturesPermissionState = multiplayerFeaturesPermissionState = OnlineFeaturePermissionState::Allowed;
    co_return;
}

Routine PlatformHelperBase::tryToReconnect() {
    basicFeaturesPermissionState = multiplayerFeaturesPermissionState =
        OnlineFeaturePermissionState::NetworkNotAvaible;
    co_await engine::EndOfFrame();
}

// Without a requester there is no component to run the routine on, so the call returns and the
// handler is not invoked. The text is copied into the request, so the caller's string need not
// outlive the call.
void PlatformHelperBase::ReplaceProfanity(const std::string& text,
                                          ReplaceProfanityResultRecivedEventHandler onResultRecived,
                                          engine::Component* requester, std::any data) {
    if (requester == nullptr) return;
    auto request = std::make_shared<ProfanityRequest>();
    request->replace = true;
    request->text = text;
    requester->StartRoutine(
        ProfanityRoutine(std::move(request), std::move(onResultRecived), {}, std::move(data)));
}

void PlatformHelperBase::IsWordLegalProfanityWise(
    const std::string& wordToCheck, IsWordLegalProfanityWiseResultRecivedEventHandler onResultRecived,
    engine::Component* requester, std::any data) {
    if (requester == nullptr) return;
    auto request = std::make_shared<ProfanityRequest>();
    // Selects the word check in ProfanityRoutine, which then uses the second handler; the first is
    // passed empty.
    request->replace = false;
    request->text = wordToCheck;
    requester->StartRoutine(
        ProfanityRoutine(std::move(request), {}, std::move(onResultRecived), std::move(data)));
}

// Carries both kinds of check: posts the hook to the pool, waits without blocking the thread the
// routine runs on, then calls the matching handler there rather than on a pool thread. An empty
// handler is skipped.
Routine PlatformHelperBase::ProfanityRoutine(std::shared_ptr<ProfanityRequest> request,
                                             ReplaceProfanityResultRecivedEventHandler onReplaced,
                                             IsWordLegalProfanityWiseResultRecivedEventHandler onChecked,
                                             std::any data) {
    // Set in advance so that a failed replacement hands back the original text with a count of 0.
    request->result = request->text;
    // Read before posting, so the worker uses a fixed copy and does not touch the preferences.
    request->language = GlobalPrefs::Language();
    {
        std::lock_guard lock(inFlightMutex_);
        // Counted before the post, so the destructor's wait also covers an item that is still
        // queued.
        ++inFlight_;
    }
    boost::asio::post(Pool(), [this, request] {
        {
            // Hooks that share this lock run one at a time, even when the pool has several
            // threads.
            std::lock_guard lock(latch);
            // A hook that fails or throws reports failure with the text as it was.
            bool ok = false;
            try {
                if (request->replace) {
                    // The hook writes to locals, so whatever it left behind before failing does
                    // not reach the request.
                    std::string result;
                    int masked = 0;
                    ok = replaceProfanity(result, masked, request->text, request->language);
                    if (ok) {
                        request->result = std::move(result);
                        request->maskedWordsCount = masked;
                    }
                } else {
                    bool legal = false;
                    ok = isWordLegalProfanityWise(legal, request->text, request->language);
                    // A word counts as legal when the hook succeeded as well: legal true with ok
                    // false gives false.
                    request->isWordLegal = ok && legal;
                }
            } catch (const std::exception& e) {
                Log::Error(std::string("Profanity check failed: ") + e.what());
                ok = false;
            } catch (...) {
                Log::Error("Profanity check failed");
                ok = false;
            }
            request->operationSuccess = ok;
            // Must stay the last write to the request. The release store pairs with the acquire
            // load in the wait below, which makes the results visible to the routine once it sees
            // false.
            request->running.store(false, std::memory_order_release);
        }
        std::lock_guard lock(inFlightMutex_);
        --inFlight_;
        // Notifying under the lock keeps the destructor's wait from returning, and the condition
        // variable from being destroyed, while notify_all is still running.
        inFlightDone_.notify_all();
    });
    // Captures the shared pointer by value, so the predicate keeps the request alive as long as it
    // is polled.
    auto running = [request] { return request->running.load(std::memory_order_acquire); };
    co_await engine::WaitWhile(running);
    if (request->replace) {
        if (onReplaced)
            onReplaced(request->operationSuccess, request->text, request->result, request->maskedWordsCount,
                       data);
    } else if (onChecked) {
        onChecked(request->operationSuccess, request->text, request->isWordLegal, data);
    }
}

// Applies no filter: each word is legal and the check itself counts as successful.
bool DefaultPlatformHelper::isWordLegalProfanityWise(bool& isWordLegal, const std::string&, Language) {
    isWordLegal = true;
    return true;
}

// Returns the text unchanged with 0 masked words, and reports success, so handlers cannot tell
// this from a text that needed no masking.
bool DefaultPlatformHelper::replaceProfanity(std::string& result, int& maskedWordsCount,
                                             const std::string& textToCheck, Language) {
    result = textToCheck;
    maskedWordsCount = 0;
    return true;
}

PlatformHelper* PlatformHelper::Instance() {
    return engine::Singleton<PlatformHelper>::GetOrCreate("", "Platform Helper");
}

bool PlatformHelper::IsPlatformHelperInstanceActive() {
    return engine::Singleton<PlatformHelper>::Exists();
}

void PlatformHelper::Awake() {
    // An instance that fails to claim the slot stops here and creates no platform object.
    if (!engine::Singleton<PlatformHelper>::Claim(this, true)) return;
    // A platform object that is already set is kept; the default fills the gap.
    if (!currentPlatform_) currentPlatform_ = std::make_unique<DefaultPlatformHelper>();
}

void PlatformHelper::OnDestroy() {
    engine::Singleton<PlatformHelper>::Release(this);
}
