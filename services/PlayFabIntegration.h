#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "platform/PushMessaging.h"
#include "platform/backend/BackendClient.h"

class PlayFabPushNotifications;

// The only caller of the game backend: the signed-in player's cached account, the logins, sign-up,
// account operations, first-login set-up, player data, statistics, friends and the two service tokens.
// Every call answers later, from the backend client's Poll on the main thread.
class PlayFabIntegration {
  public:
    using Json = nlohmann::json;
    static inline const std::string emailKey = "Email";
    static inline const std::string languageKey = "Language";
    static inline const std::string InitializedKey = "Initialized";
    static inline const std::string InitializedVersionKey = "InitVersion";
    static constexpr int currentVersion = 2;
    static inline const std::string emailNotificationsKey = "EmailNotification";
    static inline const std::string pushNotificationsKey = "PushNotification";
    static inline const std::string userIDPrefsKey = "userPlayfabID";

    struct Settings {
        std::string titleId = "0A1B";
        std::string realtimeAppId, chatAppId;  // the two services' application ids
        std::string demoCustomId;              // empty: the demonstration login sends nothing
    };

    // messaging: the device's push service; none is the desktop's, which never gives a token.
    PlayFabIntegration(platform::BackendClient& backend, Settings settings,
                       platform::PushMessaging* messaging = nullptr);
    ~PlayFabIntegration();

    // Once a frame on the main thread (now: seconds on a steady clock): the push component's check and
    // the login-time push registration.
    void Update(double now);
    // The push component made with this one (the "PlayFabPushNotifications" property).
    PlayFabPushNotifications& PushComponent() { return *push_; }

    // Logins: the outcome is the login road or OnPlayFabLoginProcessFailed.
    void LoginToPlayFab(const std::string& username, const std::string& password);
    void LoginToPlayFab();
    void RegisterEmailPlayFabAccount(const std::string& username, const std::string& email,
                                     const std::string& password, const std::string& displayName);
    void SetupAccountDetails(const std::string& email, const std::string& username,
                             const std::string& password);
    void SendAccountRecoveryEmail(const std::string& email);
    void SendChangeDisplayNameRequest(const std::string& displayName);
    void GetAccountInfo();
    void SignOut();

    // Player data and choices.
    void GetUserData();
    void SetEmailNotifications(bool value);
    void SetPushNotifications(bool value);
    void SendGetUserStatisticsRequest();
    bool SendGetFriendsInfoRequest();
    bool SendAddFriendRequest(const std::string& email, const std::string& playfabID,
                              const std::string& displayName, const std::string& username);
    bool SendRemoveFriendRequest(const std::string& playfabID);
    void RequestPhotonToken();

    // Another player's account information, one request at a time; the handler gets (success, error
    // text, the account information or null, the request it answers).
    using AccountInfoOfOtherPlayerHandler =
        std::function<void(PlayFabIntegration*, bool, std::string, Json, Json)>;
    bool SendGetAccountInfoRequest(const std::string& email, const std::string& playfabID,
                                   const std::string& displayName, const std::string& username,
                                   AccountInfoOfOtherPlayerHandler handler);
    // Another player's account, profile and public statistics. Handlers stay registered for the id and
    // are called for every later answer about it; those of an owner go with RemoveCombinedInfoHandlers.
    using OnCombindedInfoOfOtherPlayerRecivedHandler =
        std::function<void(PlayFabIntegration*, std::string, std::optional<Json>)>;
    bool SendGetPlayerCombinedInfoRequest(const std::string& playfabID,
                                          OnCombindedInfoOfOtherPlayerRecivedHandler handler,
                                          const void* owner = nullptr);
    void RemoveCombinedInfoHandlers(const void* owner);
    bool IsAccountInfoOfOtherPlayerRequestPending() const { return getAccountInfoOfOtherPlayerRequestSent_; }

    // The localised text for a backend error shown to the user.
    static std::string getErrorMessageForError(const platform::BackendError& error);
    // The friends merge: the new list, filled from the old one's entries of the same player.
    static Json MergeFriends(const Json& oldList, const Json& newList);

    const std::string& PlayfabId() const { return playfabId_; }
    bool IsLoggedIn() const { return !playfabId_.empty(); }
    const std::string& DisplayName() const { return displayName_; }
    const std::string& Username() const { return username_; }
    const std::string& Email() const { return email_; }
    bool EmailNotifications() const { return emailNotifications_; }
    bool PushNotifications() const { return pushNotifications_; }
    const Json& UserStatistics() const { return userStats_; }
    const Json& Friends() const { return friendsInfo_; }
    int InitializedVersionNumberSavedOnServer() const { return initializedVersionNumberSavedOnServer_; }
    const std::string& ActiveGamesDataKey() const { return activeGamesDataKey_; }
    const std::string& InvitationsDataKey() const { return invitationsDataKey_; }
    const std::string& NotificationsDataKey() const { return notificationsDataKey_; }

    engine::Event<PlayFabIntegration*, std::string> OnPlayFabLoginProcessFailed;
    engine::Event<PlayFabIntegration*, std::string> OnPlayFabRegisterAccountFailed;
    engine::Event<PlayFabIntegration*, bool, std::string> OnPlayFabSetupAccountDetailsResultRecived;
    engine::Event<PlayFabIntegration*, bool, std::string> OnPlayFabSendAccountRecoveryEmailResultRecived;
    engine::Event<PlayFabIntegration*, bool, std::string> OnChangeDisplayNameResultRecived;
    // display name, player id, token
    engine::Event<PlayFabIntegration*, std::string, std::string, std::string>
        OnPhotonAuthenticationTokenRecived;
    engine::Event<PlayFabIntegration*, std::string, std::string, std::string>
        OnPhotonChatAuthenticationTokenRecived;
    engine::Event<PlayFabIntegration*, std::string> OnPlayFabChatLoginProcessFailed;
    engine::Event<PlayFabIntegration*, Json> OnUserStatisticsRecived;
    engine::Event<PlayFabIntegration*> OnPlayFabSetUserDataFailed;
    engine::Event<PlayFabIntegration*, Json> OnPlayfabFirendsListRecieved;
    engine::Event<PlayFabIntegration*, bool, std::string> OnPlayfabAddFirendResultRecived;
    engine::Event<PlayFabIntegration*, bool, std::string> OnPlayfabRemoveFirendResultRecived;
    engine::Event<PlayFabIntegration*, bool, std::string, Json, Json>
        OnPlayfabAccountInfoOfOtherPlayerRecived;

    static const std::vector<std::string>& PublicPlayerStatisticsNames();

  private:
    friend class PlayFabPushNotifications;
    void SetPlayfabId(const std::string& id);
    void LoginSuccess(const Json& data);
    void LoginFailure(const platform::BackendError& error);
    void processAccountInfo(const Json& accountInfo);
    void processUserData(const Json& userData);
    void updateInitializationIfNeeded(const Json& userData);
    void initializeSharedGroupDataForVersion(int verion, int lastInitializedVersion);
    void createActiveGamesServerDataGroup();
    void CreateSharedGroup(const std::string& gropuId, int initilizedVersion);
    void UpdateUserData(const Json& data);
    void Send(const std::string& op, const Json& body, platform::BackendClient::OnReply ok,
              platform::BackendClient::OnError fail, Json custom = nullptr);

    platform::BackendClient& backend_;
    Settings settings_;
    std::shared_ptr<bool> alive_;  // answers that come after destruction are dropped
    std::string playfabId_, displayName_ = "Player", username_, email_;
    std::string activeGamesDataKey_, invitationsDataKey_, notificationsDataKey_;
    int initializedVersionNumberSavedOnServer_ = 0;
    Json userStats_ = Json::array();
    Json friendsInfo_ = Json::array();
    bool emailNotifications_ = false, pushNotifications_ = false;
    bool getAccountInfoOfOtherPlayerRequestSent_ = false;
    Json lastAccountInfoOfOtherPlayerRequestData_;
    struct CombinedInfoHandler {
        const void* owner;
        OnCombindedInfoOfOtherPlayerRecivedHandler handler;
    };
    std::map<std::string, std::vector<CombinedInfoHandler>> combinedInfoRequests_;
    std::unique_ptr<PlayFabPushNotifications> push_;
    bool pushLoginRoutine_ = false;
    double pushLoginNextTry_ = 0;
    double now_ = 0;
};
