/*
 * Talks to the PlayFab backend for one player: login and registration, account details, user data,
 * statistics, friends and Photon tokens. Requests go out through Send, and their replies update
 * cached fields and raise events for listeners. A login stores the player id first, because the
 * names of the shared groups derive from it, then reads the account, prepares the groups and asks
 * for the tokens. User data settings take a round trip: a write is followed by a read, and the
 * read sets the local flags. Update must be called regularly, since it supplies the clock and
 * drives push registration.
 */
#include "services/PlayFabIntegration.h"

#include <charconv>

#include "engine/Log.h"
#include "frame/GlobalPrefs.h"
#include "platform/PreferenceStore.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"
#include "services/AnalyticsHelper.h"
#include "services/FacebookHelper.h"
#include "services/PlayFabPushNotifications.h"

using engine::Log;
using Json = nlohmann::json;

namespace {

// Gives an empty string when j is no object, the key is missing or the value is no string, so
// calls can be nested on partial replies without throwing.
std::string TextAt(const Json& j, const char* key) {
    if (!j.is_object()) return {};
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The result refers into j or to the shared empty object, so j must outlive it. Passing a
// temporary would leave a dangling reference.
const Json& ObjectAt(const Json& j, const char* key) {
    static const Json empty = Json::object();
    if (!j.is_object()) return empty;
    auto it = j.find(key);
    return it != j.end() && it->is_object() ? *it : empty;
}

std::string Localized(const std::string& key) {
    return LocalizationTable::Current().Get(key);
}

// "True"/"False" in any letter case; anything else is no boolean.
std::optional<bool> ParseBool(std::string text) {
    // The cast to unsigned char matters because tolower is undefined for negative char values.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

}  // namespace

PlayFabIntegration::PlayFabIntegration(platform::BackendClient& backend, Settings settings,
                                       platform::PushMessaging* messaging)
    : backend_(backend), settings_(std::move(settings)), alive_(std::make_shared<bool>(true)) {
    // Static, so the stand-by used for a null messaging outlives this constructor.
    static platform::NoPushMessaging none;
    push_ = std::make_unique<PlayFabPushNotifications>(*this, messaging ? *messaging : none);
}

// Replies still pending hold only a weak pointer to the flag. Setting it to false also stops a
// reply that comes while the members are being destroyed.
PlayFabIntegration::~PlayFabIntegration() {
    *alive_ = false;
}

// With a failed attempt at 10.0 the next one is due at 10.5, so a call at 10.2 only updates the
// clock and the push object.
void PlayFabIntegration::Update(double now) {
    now_ = now;
    push_->Update(now);
    // The login-time registration: every half second until a call of its own sends the request.
    if (!pushLoginRoutine_ || now < pushLoginNextTry_) return;
    // An existing registration ends the routine without calling RegisterForPush; a false result
    // from that call keeps it running.
    if (push_->IsRegisteredForPushNotifications() || push_->RegisterForPush()) {
        pushLoginRoutine_ = false;
        return;
    }
    pushLoginNextTry_ = now + 0.5;
}

const std::vector<std::string>& PlayFabIntegration::PublicPlayerStatisticsNames() {
    static const std::vector<std::string> names{"Won", "Finished", "Abandoned"};
    return names;
}

// Wraps both callbacks so that they run only while this object lives; either may be empty. The
// custom value reaches them as their second argument, which is how CreateSharedGroup and the
// combined info request recognise what a reply belongs to.
void PlayFabIntegration::Send(const std::string& op, const Json& body, platform::BackendClient::OnReply ok,
                              platform::BackendClient::OnError fail, Json custom) {
    std::weak_ptr<bool> alive = alive_;
    backend_.Call(
        op, body,
        [alive, ok = std::move(ok)](const Json& d, const Json& c) {
            if (auto a = alive.lock(); a && *a && ok) ok(d, c);
        },
        [alive, fail = std::move(fail)](const platform::BackendError& e, const Json& c) {
            if (auto a = alive.lock(); a && *a && fail) fail(e, c);
        },
        std::move(custom));
}

// For the id "A1" the groups become "A1_ActiveGames", "A1_Invitations" and "A1_Notifications". An
// empty id empties all three, so no name is ever built from the suffix alone.
void PlayFabIntegration::SetPlayfabId(const std::string& id) {
    playfabId_ = id;
    activeGamesDataKey_ = id.empty() ? "" : id + "_ActiveGames";
    invitationsDataKey_ = id.empty() ? "" : id + "_Invitations";
    notificationsDataKey_ = id.empty() ? "" : id + "_Notifications";
}

// Makes the login reply carry the account, user data and statistics that LoginSuccess reads from
// InfoResultPayload, which saves three separate requests.
static Json LoginInfoParameters() {
    return {{"GetUserAccountInfo", true}, {"GetUserData", true}, {"GetPlayerStatistics", true}};
}

// Both login variants end in LoginSuccess or LoginFailure, so listeners need not know which one
// was used.
void PlayFabIntegration::LoginToPlayFab(const std::string& username, const std::string& password) {
    Send(
        "LoginWithPlayFab",
        {{"Username", username},
         {"Password", password},
         {"TitleId", settings_.titleId},
         {"InfoRequestParameters", LoginInfoParameters()}},
        [this](const Json& d, const Json&) { LoginSuccess(d); },
        [this](const platform::BackendError& e, const Json&) { LoginFailure(e); });
}

void PlayFabIntegration::LoginToPlayFab() {
    Log::Info("Using demo id");
    // Without a configured id nothing is sent and no failure event is raised.
    if (settings_.demoCustomId.empty()) return;
    Send(
        "LoginWithCustomID",
        {{"CustomId", settings_.demoCustomId}, {"CreateAccount", true}, {"TitleId", settings_.titleId}},
        [this](const Json& d, const Json&) { LoginSuccess(d); },
        [this](const platform::BackendError& e, const Json&) { LoginFailure(e); });
}

void PlayFabIntegration::LoginFailure(const platform::BackendError& error) {
    Log::Error(error.message);
    OnPlayFabLoginProcessFailed.Raise(this, error.message);
}

// The order matters. The id must be set before any group is created, the account is read before
// the user data because processUserData looks at email_, and the display name must be known before
// the token event passes it on.
void PlayFabIntegration::LoginSuccess(const Json& data) {
    SetPlayfabId(TextAt(data, "PlayFabId"));
    Log::Info("PlayFab UserId: " + playfabId_);
    const Json& payload = ObjectAt(data, "InfoResultPayload");
    // The const operator[] has undefined behaviour for a missing key, hence the contains test
    // before it.
    userStats_ = payload.contains("PlayerStatistics") && payload["PlayerStatistics"].is_array()
                     ? payload["PlayerStatistics"]
                     : Json::array();
    processAccountInfo(ObjectAt(payload, "AccountInfo"));
    const Json& userData = ObjectAt(payload, "UserData");
    // The key is written once the active games group has been created, so its presence means that
    // this account was set up before. Its absence takes the path for a new account, counted from
    // version 0.
    if (userData.contains(InitializedKey)) {
        processUserData(userData);
        updateInitializationIfNeeded(userData);
    } else {
        initializeSharedGroupDataForVersion(currentVersion, 0);
        SetPushNotifications(true);
    }
    GlobalPrefs::Store().SetString(userIDPrefsKey, playfabId_);
    RequestPhotonToken();
    // Arms the retry in Update and calls it with the last known time, so the first attempt happens
    // now and not on the next tick.
    pushLoginRoutine_ = true;
    pushLoginNextTry_ = now_;
    Update(now_);
}

// The title's display name wins, then the username, then the first name from Facebook. With none
// of them the previous displayName_ stays, while the username and email are always overwritten,
// with empty text if missing.
void PlayFabIntegration::processAccountInfo(const Json& accountInfo) {
    const std::string title = TextAt(ObjectAt(accountInfo, "TitleInfo"), "DisplayName");
    const std::string user = TextAt(accountInfo, "Username");
    if (title.empty()) {
        const FacebookHelper* social = FacebookHelper::Existing();
        if (social && social->IsLoggedIn() && social->FirstName() && !social->FirstName()->empty())
            displayName_ = *social->FirstName();
        // Placed after the Facebook name so that a username replaces it.
        if (!user.empty()) displayName_ = user;
    } else {
        displayName_ = title;
    }
    username_ = user;
    email_ = TextAt(ObjectAt(accountInfo, "PrivateInfo"), "Email");
}

// Brings an account that was set up earlier to the current version by creating only the groups it
// lacks.
void PlayFabIntegration::updateInitializationIfNeeded(const Json& userData) {
    if (userData.contains(InitializedVersionKey)) {
        const std::string text = TextAt(ObjectAt(userData, InitializedVersionKey.c_str()), "Value");
        int number = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        // The whole text must be a number: "2" passes, while "2a", " 2", an empty text or a value
        // too large for int leaves everything as it is.
        if (text.empty() || ec != std::errc() || p != text.data() + text.size()) return;
        initializedVersionNumberSavedOnServer_ = number;
        initializeSharedGroupDataForVersion(currentVersion, number);
        return;
    }
    // With no version stored, only the initialized marker is known, and that vouches for the
    // active games group alone. The two later groups are therefore still to be created.
    CreateSharedGroup(invitationsDataKey_, currentVersion);
    CreateSharedGroup(notificationsDataKey_, currentVersion);
}

// Each step runs if the account has not reached it yet. For version 2, a last version of 0 creates
// all three groups, 1 creates invitations and notifications, and 2 creates nothing. A new version
// adds a step of its own and leaves the old ones unchanged.
void PlayFabIntegration::initializeSharedGroupDataForVersion(int verion, int lastInitializedVersion) {
    if (verion > 0 && lastInitializedVersion <= 0) createActiveGamesServerDataGroup();
    if (verion > 1 && lastInitializedVersion <= 1) {
        CreateSharedGroup(invitationsDataKey_, 2);
        CreateSharedGroup(notificationsDataKey_, 2);
    }
}

void PlayFabIntegration::createActiveGamesServerDataGroup() {
    // Copied so that the log names the requested group even if the player signs out before the
    // reply.
    const std::string id = activeGamesDataKey_;
    Send(
        "CreateSharedGroup", {{"SharedGroupId", id}},
        [this, id](const Json&, const Json&) {
            Log::Info(id + " sharded group created.");
            // The marker is written only after success, so a failed creation is tried again at the
            // next login.
            UpdateUserData({{InitializedKey, "True"}});
        },
        [](const platform::BackendError& e, const Json&) { Log::Info(e.message); });
}

// The version travels as the custom value and is recorded on the server once the group exists. A
// failed creation records nothing through this request.
void PlayFabIntegration::CreateSharedGroup(const std::string& gropuId, int initilizedVersion) {
    Send(
        "CreateSharedGroup", {{"SharedGroupId", gropuId}},
        [this](const Json&, const Json& custom) {
            Log::Info("CreateSharedGroupSuccess");
            if (!custom.is_number_integer()) return;
            const int version = custom.get<int>();
            Log::Info("Updated Initialized version: " + std::to_string(version) +
                      " Saved version number: " + std::to_string(initializedVersionNumberSavedOnServer_) +
                      " Current version: " + std::to_string(currentVersion));
            // Two groups are usually created for one version. With 1 saved and both replies
            // carrying 2, the first stores 2 and runs the script, and the second finds 2 >= 2 and
            // stops.
            if (initializedVersionNumberSavedOnServer_ >= version) return;
            initializedVersionNumberSavedOnServer_ = version;
            Send("ExecuteCloudScript",
                 {{"FunctionName", "SetInitVersionNumber"},
                  {"FunctionParameter", {{InitializedVersionKey, std::to_string(version)}}},
                  {"GeneratePlayStreamEvent", true}},
                 {}, [](const platform::BackendError& e, const Json&) { Log::Error(e.message); });
        },
        [](const platform::BackendError& e, const Json&) { Log::Info(e.message); }, Json(initilizedVersion));
}

void PlayFabIntegration::RegisterEmailPlayFabAccount(const std::string& username, const std::string& email,
                                                     const std::string& password,
                                                     const std::string& displayName) {
    // Set before the reply because the token event uses displayName_ and may come before the
    // account info does.
    displayName_ = displayName;
    Send(
        "RegisterPlayFabUser",
        {{"Username", username},
         {"DisplayName", displayName},
         {"Email", email},
         {"Password", password},
         {"TitleId", settings_.titleId}},
        [this](const Json& d, const Json&) {
            // Registration does not go through LoginSuccess and its reply is read for the id
            // alone, so the statistics and the account are requested separately here.
            SetPlayfabId(TextAt(d, "PlayFabId"));
            Log::Info("PlayFab UserId: " + playfabId_);
            SendGetUserStatisticsRequest();
            initializeSharedGroupDataForVersion(currentVersion, 0);
            GetAccountInfo();
            RequestPhotonToken();
            AnalyticsHelper::LogSignUpEvent();
        },
        [this](const platform::BackendError& e, const Json&) {
            Log::Error(e.message);
            OnPlayFabRegisterAccountFailed.Raise(this, getErrorMessageForError(e));
        });
}

// Adds credentials to the account that is logged in. The success event does not wait for
// GetAccountInfo, so listeners should not count on a fresh email_ at that moment.
void PlayFabIntegration::SetupAccountDetails(const std::string& email, const std::string& username,
                                             const std::string& password) {
    Send(
        "AddUsernamePassword", {{"Email", email}, {"Username", username}, {"Password", password}},
        [this](const Json& d, const Json&) {
            username_ = TextAt(d, "Username");
            GetAccountInfo();
            OnPlayFabSetupAccountDetailsResultRecived.Raise(this, true, "");
        },
        [this](const platform::BackendError& e, const Json&) {
            Log::Error(e.message);
            OnPlayFabSetupAccountDetailsResultRecived.Raise(this, false, getErrorMessageForError(e));
        });
}

void PlayFabIntegration::SendAccountRecoveryEmail(const std::string& email) {
    Send(
        "SendAccountRecoveryEmail", {{"Email", email}, {"TitleId", settings_.titleId}},
        [this](const Json&, const Json&) {
            OnPlayFabSendAccountRecoveryEmailResultRecived.Raise(this, true, "");
        },
        [this](const platform::BackendError& e, const Json&) {
            OnPlayFabSendAccountRecoveryEmailResultRecived.Raise(this, false, e.message);
        });
}

void PlayFabIntegration::SendChangeDisplayNameRequest(const std::string& displayName) {
    Send(
        "UpdateUserTitleDisplayName", {{"DisplayName", displayName}},
        [this](const Json& d, const Json&) {
            // Takes the name from the reply, so displayName_ holds what the server accepted and
            // stays unchanged on failure.
            displayName_ = TextAt(d, "DisplayName");
            OnChangeDisplayNameResultRecived.Raise(this, true, "");
        },
        [this](const platform::BackendError& e, const Json&) {
            Log::Error(e.message);
            OnChangeDisplayNameResultRecived.Raise(this, false, getErrorMessageForError(e));
        });
}

void PlayFabIntegration::GetAccountInfo() {
    Send(
        "GetAccountInfo", {{"PlayFabId", playfabId_}},
        [this](const Json& d, const Json&) { processAccountInfo(ObjectAt(d, "AccountInfo")); },
        [](const platform::BackendError& e, const Json&) { Log::Info(e.message); });
}

// Everything that needs the session comes before the ticket is cleared. Local state is reset
// without waiting for the server, so the player is signed out here even if the request fails.
void PlayFabIntegration::SignOut() {
    push_->UnregisterForPush();
    if (FacebookHelper* social = FacebookHelper::Existing(); social && social->IsLoggedIn()) social->LogOut();
    // The server forgets the ticket too.
    if (backend_.HasTicket())
        Send("SignOut", Json::object(), {},
             [](const platform::BackendError& e, const Json&) { Log::Info(e.message); });
    SetPlayfabId("");
    username_.clear();
    displayName_.clear();
    email_.clear();
    // The next player starts from nothing of this one's.
    emailNotifications_ = pushNotifications_ = false;
    userStats_ = Json::array();
    friendsInfo_ = Json::array();
    // The ticket ends with the session on this side.
    backend_.ClearTicket();
}

// Yields text to show to the player. Codes without a case of their own fall back to the message of
// the server.
std::string PlayFabIntegration::getErrorMessageForError(const platform::BackendError& error) {
    switch (error.code) {
        case 1000: {
            std::string text = Localized("InvalidParamsKey");
            // Each detail message is itself a localization key, so two messages add two translated
            // sentences after the general one; the field names are not shown.
            for (const auto& [field, messages] : error.details)
                for (const std::string& m : messages) text += " " + Localized(m);
            return text;
        }
        case 1006:
            return Localized("EmailAddressNotAvailableKey");
        case 1009:
            return Localized("UsernameNotAvailableKey");
        case 1058:
            return Localized("NameNotAvailableKey");
        default:
            return error.message;
    }
}

// Changes no local field. Success triggers GetUserData, and processUserData then applies what the
// server holds, so a failed write leaves the cached flags as they were.
void PlayFabIntegration::UpdateUserData(const Json& data) {
    Send(
        "UpdateUserData", {{"Data", data}}, [this](const Json&, const Json&) { GetUserData(); },
        [this](const platform::BackendError& e, const Json&) {
            Log::Info(e.message);
            OnPlayFabSetUserDataFailed.Raise(this);
        });
}

void PlayFabIntegration::GetUserData() {
    Send(
        "GetUserData", Json::object(),
        [this](const Json& d, const Json&) {
            Log::Info("GetUserDataSuccess");
            processUserData(ObjectAt(d, "Data"));
        },
        [](const platform::BackendError& e, const Json&) { Log::Info(e.message); });
}

// Applies the server's data and writes back what is missing or outdated. That write leads to
// another read and so back here, where the stored values now match and the cycle ends.
void PlayFabIntegration::processUserData(const Json& userData) {
    Json writes = Json::object();
    const std::string socialEmail = FacebookHelper::ExistingEmail();
    // The Facebook address fills a gap only: it is not used if user data already has an email or
    // the account has one.
    if (!userData.contains(emailKey) && email_.empty() && !socialEmail.empty())
        writes[emailKey] = socialEmail;
    const std::string language = GlobalConsts::GetEnglishLanguageName(GlobalPrefs::Language());
    if (!userData.contains(languageKey) ||
        TextAt(ObjectAt(userData, languageKey.c_str()), "Value") != language)
        writes[languageKey] = language;
    if (!writes.empty()) UpdateUserData(writes);
    // A missing key counts as false, while a value that is neither "True" nor "False" leaves the
    // flag unchanged.
    auto flag = [&](const std::string& key, bool& target) {
        if (!userData.contains(key)) {
            target = false;
            return;
        }
        if (auto b = ParseBool(TextAt(ObjectAt(userData, key.c_str()), "Value"))) target = *b;
    };
    flag(emailNotificationsKey, emailNotifications_);
    flag(pushNotificationsKey, pushNotifications_);
}

// Compares with the last value read from the server and sends only a difference.
// emailNotifications_ itself changes when the read after the write comes back.
void PlayFabIntegration::SetEmailNotifications(bool value) {
    if (emailNotifications_ == value) return;
    Json data{{emailNotificationsKey, value ? "True" : "False"}};
    if (const std::string socialEmail = FacebookHelper::ExistingEmail(); !socialEmail.empty())
        data[emailKey] = socialEmail;
    UpdateUserData(data);
}

void PlayFabIntegration::SetPushNotifications(bool value) {
    if (pushNotifications_ == value) return;
    UpdateUserData({{pushNotificationsKey, value ? "True" : "False"}});
}

void PlayFabIntegration::SendGetUserStatisticsRequest() {
    Send(
        "GetPlayerStatistics", Json::object(),
        [this](const Json& d, const Json&) {
            // A reply without a statistics array empties the cache, and listeners are still told.
            userStats_ =
                d.contains("Statistics") && d["Statistics"].is_array() ? d["Statistics"] : Json::array();
            OnUserStatisticsRecived.Raise(this, userStats_);
        },
        [](const platform::BackendError& e, const Json&) { Log::Info(e.message); });
}

// The new list decides who is a friend and in what order; the old one only fills gaps. If the old
// list has A with a Profile and B, and the new one has A without a Profile, the result is A with
// the old Profile, and B is gone.
Json PlayFabIntegration::MergeFriends(const Json& oldList, const Json& newList) {
    Json old = oldList.is_array() ? oldList : Json::array();
    Json merged = newList.is_array() ? newList : Json::array();
    for (Json& f : merged) {
        if (!f.is_object()) continue;
        const std::string id = TextAt(f, "FriendPlayFabId");
        for (auto it = old.begin(); it != old.end(); ++it) {
            if (!it->is_object() || TextAt(*it, "FriendPlayFabId") != id) continue;
            // These fields count as missing when absent or null, whereas the two names below also
            // count as missing when empty.
            for (const char* k : {"Profile", "FacebookInfo", "SteamInfo", "GameCenterInfo"})
                if ((!f.contains(k) || f[k].is_null()) && it->contains(k)) f[k] = (*it)[k];
            for (const char* k : {"TitleDisplayName", "Username"})
                if (TextAt(f, k).empty() && it->contains(k)) f[k] = (*it)[k];
            // Erasing invalidates the iterator, so the loop must end right after it. An old entry
            // is thus used once, and later searches get shorter.
            old.erase(it);
            break;
        }
    }
    return merged;
}

// Sends a plain and a detailed request, whose replies may come in either order. Merging keeps the
// profile of one when the other lacks it, and each successful reply raises the event. The result
// true means sent, not answered.
bool PlayFabIntegration::SendGetFriendsInfoRequest() {
    if (!IsLoggedIn()) return false;
    auto onList = [this](const Json& d, const Json&) {
        friendsInfo_ = MergeFriends(friendsInfo_, d.contains("Friends") ? d["Friends"] : Json::array());
        OnPlayfabFirendsListRecieved.Raise(this, friendsInfo_);
    };
    auto onFail = [](const platform::BackendError& e, const Json&) { Log::Info(e.message); };
    Send("GetFriendsList", Json::object(), onList, onFail);
    Send("GetFriendsList",
         {{"ProfileConstraints",
           {{"ShowDisplayName", true}, {"ShowLastLogin", true}, {"ShowStatistics", true}}}},
         onList, onFail);
    return true;
}

bool PlayFabIntegration::SendAddFriendRequest(const std::string& email, const std::string& playfabID,
                                              const std::string& displayName, const std::string& username) {
    if (!IsLoggedIn()) return false;
    // Only the identifiers that were given go into the body, so an empty argument is not sent as a
    // search for empty text.
    Json body = Json::object();
    if (!email.empty()) body["FriendEmail"] = email;
    if (!playfabID.empty()) body["FriendPlayFabId"] = playfabID;
    if (!displayName.empty()) body["FriendTitleDisplayName"] = displayName;
    if (!username.empty()) body["FriendUsername"] = username;
    Send(
        "AddFriend", body,
        [this](const Json& d, const Json&) {
            // A reply without "Created" counts as not added, so listeners can get false with an
            // empty error text.
            OnPlayfabAddFirendResultRecived.Raise(this, d.value("Created", false) == true, "");
        },
        [this](const platform::BackendError& e, const Json&) {
            Log::Error(e.message);
            OnPlayfabAddFirendResultRecived.Raise(this, false, getErrorMessageForError(e));
        });
    return true;
}

// Leaves friendsInfo_ alone, so the removed friend stays in the cache until the next list is
// merged.
bool PlayFabIntegration::SendRemoveFriendRequest(const std::string& playfabID) {
    if (!IsLoggedIn()) return false;
    Send(
        "RemoveFriend", {{"FriendPlayFabId", playfabID}},
        [this](const Json&, const Json&) { OnPlayfabRemoveFirendResultRecived.Raise(this, true, ""); },
        [this](const platform::BackendError& e, const Json&) {
            Log::Error(e.message);
            OnPlayfabRemoveFirendResultRecived.Raise(this, false, getErrorMessageForError(e));
        });
    return true;
}

// The chat token is requested only once the realtime token has arrived. A failure of the first
// counts as a failed login, while a failure of the second raises the chat event alone and leaves
// the login standing.
void PlayFabIntegration::RequestPhotonToken() {
    Send(
        "GetPhotonAuthenticationToken", {{"PhotonApplicationId", settings_.realtimeAppId}},
        [this](const Json& d, const Json&) {
            Log::Info("Photon Auth Token Recived");
            OnPhotonAuthenticationTokenRecived.Raise(this, displayName_, playfabId_,
                                                     TextAt(d, "PhotonCustomAuthenticationToken"));
            Send(
                "GetPhotonAuthenticationToken", {{"PhotonApplicationId", settings_.chatAppId}},
                [this](const Json& c, const Json&) {
                    OnPhotonChatAuthenticationTokenRecived.Raise(
                        this, displayName_, playfabId_, TextAt(c, "PhotonCustomAuthenticationToken"));
                },
                [this](const platform::BackendError& e, const Json&) {
                    Log::Error(e.message);
                    OnPlayFabChatLoginProcessFailed.Raise(this, e.message);
                });
            AnalyticsHelper::LogLoginEvent();
        },
        [this](const platform::BackendError& e, const Json&) { LoginFailure(e); });
}

// Looks up another player with room for a single request at a time. The handler is subscribed to
// the public event for this one answer, and false means that it will not be called.
bool PlayFabIntegration::SendGetAccountInfoRequest(const std::string& email, const std::string& playfabID,
                                                   const std::string& displayName,
                                                   const std::string& username,
                                                   AccountInfoOfOtherPlayerHandler handler) {
    if (getAccountInfoOfOtherPlayerRequestSent_) {
        Log::Error("Other request is running. Only one slot for this type of request is available.");
        return false;
    }
    if (!handler) {
        Log::Error("handler parameter not proveded!");
        return false;
    }
    getAccountInfoOfOtherPlayerRequestSent_ = true;
    Json request = Json::object();
    if (!email.empty()) request["Email"] = email;
    if (!playfabID.empty()) request["PlayFabId"] = playfabID;
    if (!displayName.empty()) request["TitleDisplayName"] = displayName;
    if (!username.empty()) request["Username"] = username;
    OnPlayfabAccountInfoOfOtherPlayerRecived.Subscribe(handler);
    lastAccountInfoOfOtherPlayerRequestData_ = request;
    Send(
        "GetAccountInfo", request,
        [this](const Json& d, const Json&) {
            const Json info = d.contains("AccountInfo") ? d["AccountInfo"] : Json();
            // Prefers the request echoed in the reply and falls back to the one kept from sending,
            // so the handler can tell what was asked.
            const Json answered = d.contains("Request") && d["Request"].is_object()
                                      ? d["Request"]
                                      : lastAccountInfoOfOtherPlayerRequestData_;
            // The slot is freed only after the event. A request made inside a handler is therefore
            // refused, and its subscription cannot be wiped by the Clear below.
            OnPlayfabAccountInfoOfOtherPlayerRecived.Raise(this, true, "", info, answered);
            getAccountInfoOfOtherPlayerRequestSent_ = false;
            OnPlayfabAccountInfoOfOtherPlayerRecived.Clear();
        },
        [this, handler](const platform::BackendError& e, const Json&) {
            Log::Info(e.message);
            getAccountInfoOfOtherPlayerRequestSent_ = false;
            OnPlayfabAccountInfoOfOtherPlayerRecived.Clear();
            // Here the slot is already free, so the handler may start a new request. It is called
            // directly, and other subscribers of the event hear nothing of the failure.
            handler(this, false, getErrorMessageForError(e), Json(),
                    lastAccountInfoOfOtherPlayerRequestData_);
        });
    return true;
}

// Several lookups can run at once, for different players or the same one. Handlers are grouped by
// player id, and a reply calls those listed under its id. They stay listed afterwards, so the
// owner has to remove them before it is destroyed.
bool PlayFabIntegration::SendGetPlayerCombinedInfoRequest(const std::string& playfabID,
                                                          OnCombindedInfoOfOtherPlayerRecivedHandler handler,
                                                          const void* owner) {
    if (!IsLoggedIn()) return false;
    if (!handler || playfabID.empty()) {
        Log::Error("NullParam");
        return false;
    }
    // Listed before sending, so that the reply finds the handler however soon it comes.
    combinedInfoRequests_[playfabID].push_back({owner, std::move(handler)});
    Json constraints{{"ShowLastLogin", true}, {"ShowDisplayName", true}, {"ShowStatistics", true}};
    Json params{{"GetUserAccountInfo", true},
                {"GetPlayerProfile", true},
                {"GetPlayerStatistics", true},
                {"PlayerStatisticNames", PublicPlayerStatisticsNames()},
                {"ProfileConstraints", constraints}};
    // An empty optional tells the handler that the request failed, while a null Json inside it
    // means success without a payload.
    auto call = [this](const Json& custom, const std::optional<Json>& payload) {
        if (!custom.is_string() || custom.get<std::string>().empty()) return;
        const std::string id = custom.get<std::string>();
        auto it = combinedInfoRequests_.find(id);
        if (it == combinedInfoRequests_.end()) return;
        // A handler removed during this walk is not called.
        const size_t count = it->second.size();
        // The count is fixed beforehand, so handlers added during the walk wait for a later reply.
        // The list is looked up again at each step and the handler copied, because a call may add
        // entries and move the storage.
        for (size_t i = 0; i < count; ++i) {
            auto again = combinedInfoRequests_.find(id);
            if (again == combinedInfoRequests_.end() || i >= again->second.size()) return;
            auto h = again->second[i].handler;
            if (h) h(this, id, payload);
        }
    };
    Send(
        "GetPlayerCombinedInfo", {{"PlayFabId", playfabID}, {"InfoRequestParameters", params}},
        [call](const Json& d, const Json& custom) {
            call(custom, d.contains("InfoResultPayload") ? d["InfoResultPayload"] : Json());
        },
        [call](const platform::BackendError& e, const Json& custom) {
            Log::Info(e.message);
            call(custom, std::nullopt);
        },
        Json(playfabID));
    return true;
}

// Clears the function but keeps the entry, so the indexes of a walk in progress stay valid. A null
// owner is ignored, otherwise it would remove the handlers of every caller that gave none.
void PlayFabIntegration::RemoveCombinedInfoHandlers(const void* owner) {
    if (!owner) return;
    for (auto& [id, list] : combinedInfoRequests_)
        for (auto& h : list)
            if (h.owner == owner) h.handler = nullptr;
}
