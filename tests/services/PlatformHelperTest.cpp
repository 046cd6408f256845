/*
 * Checks the permission gate for online features and the console and store helpers on a platform
 * that is not theirs. Gate passes are routines, so a Runner component starts them and Step()
 * carries them on; tests that assert before a Step() rely on work done inside StartRoutine().
 * CountingHelper switches the network off, counts validations and shows the stored states. The
 * remaining tests cover the console helper's refusals, when the store manager's object is made,
 * and the console save cycle from start to cleanup.
 */
#include <algorithm>

#include "engine/Log.h"
#include "services/ConsolePlatformHelpers.h"
#include "services/PlatformHelper.h"
#include "tests/engine/EngineFixture.h"

namespace {

using State = OnlineFeaturePermissionState;

// Counts the validations and reads the feature states.
class CountingHelper : public DefaultPlatformHelper {
  public:
    int validations = 0;
    bool online = true;
    // A plain function that hands on the base routine, so a validation is counted when it is asked
    // for, not when the routine runs.
    engine::Routine validateUserOnlinePermissons(OnlineFeatureType type, bool background) override {
        ++validations;
        return DefaultPlatformHelper::validateUserOnlinePermissons(type, background);
    }
    bool isConnectedToNetwork() override { return online; }
    // Reads the stored state directly, whereas GetPermissionStateForOnlineFeature() reports a
    // missing network in its place.
    State Basic() const { return basicFeaturesPermissionState; }
    State Multiplayer() const { return multiplayerFeaturesPermissionState; }
};

class Runner : public engine::Component {};

class PlatformHelperTest : public EngineTest {
  protected:
    Runner* runner = engine::GameObject::Create("Client")->AddComponent<Runner>();
};

TEST_F(PlatformHelperTest, AFirstPassAllowsBothFeaturesAndASecondInTheSameFrameValidatesNothing) {
    CountingHelper helper;
    // Set to true first, so the false read at the end proves that the pass reset it.
    helper.SetLastValidateUserOnlinePermissonsRequestCancelledByUser(true);
    auto first =
        runner->StartRoutine(helper.VerifyOnlineFeaturePermissionIfNeeded(OnlineFeatureType::Basic, true));
    // Started before any frame has passed, so it meets the first pass in the same frame and must
    // not validate again.
    auto second =
        runner->StartRoutine(helper.VerifyOnlineFeaturePermissionIfNeeded(OnlineFeatureType::Basic, true));
    Step(3);
    EXPECT_FALSE(first.IsRunning());
    EXPECT_FALSE(second.IsRunning());
    EXPECT_EQ(helper.validations, 1);
    EXPECT_EQ(helper.Basic(), State::Allowed);
    // The pass was asked for Basic only, yet one validation settles both features.
    EXPECT_EQ(helper.Multiplayer(), State::Allowed);
    EXPECT_FALSE(helper.LastValidateUserOnlinePermissonsRequestCancelledByUser());
    EXPECT_EQ(helper.GetPermissionStateForOnlineFeature(OnlineFeatureType::Basic), State::Allowed);
}

TEST_F(PlatformHelperTest, AnUnknownFeatureReadsForbiddenAndTheNetworkDownReadsNotAvailable) {
    CountingHelper helper;
    engine::LogCapture log;
    EXPECT_EQ(helper.GetPermissionStateForOnlineFeature(OnlineFeatureType::None), State::Forbidden);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Unkown Feature Type"}));
    helper.online = false;
    // Nothing was validated here, so the answer comes from the network check and not from a stored
    // state.
    EXPECT_EQ(helper.GetPermissionStateForOnlineFeature(OnlineFeatureType::Basic), State::NetworkNotAvaible);
}

TEST_F(PlatformHelperTest, OfflineABackgroundPassEndsAtOnceAForegroundOneTriesToReconnect) {
    CountingHelper helper;
    helper.online = false;
    runner->StartRoutine(helper.VerifyOnlineFeaturePermissionIfNeeded(OnlineFeatureType::Basic, true));
    // The background pass leaves the stored state untouched. The foreground pass below writes it
    // before the first frame, which is how the two are told apart.
    EXPECT_EQ(helper.Basic(), State::None);
    auto pass =
        runner->StartRoutine(helper.VerifyOnlineFeaturePermissionIfNeeded(OnlineFeatureType::Basic, false));
    EXPECT_EQ(helper.Basic(), State::NetworkNotAvaible);  // reconnecting, then given up at once
    Step(2);
    EXPECT_FALSE(pass.IsRunning());
    EXPECT_EQ(helper.Multiplayer(), State::NetworkNotAvaible);
    // Neither pass got as far as validating, since both stopped at the missing network.
    EXPECT_EQ(helper.validations, 0);
}

TEST_F(PlatformHelperTest, TheConsoleHelperForbidsEverything) {
    // Must be open before the helper is made, because the constructor itself logs the error.
    engine::LogCapture log;
    SwitchHelper helper;
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{"SwitchHelper is created- but the platform is not the Switch!"}));
    auto pass =
        runner->StartRoutine(helper.VerifyOnlineFeaturePermissionIfNeeded(OnlineFeatureType::Basic, false));
    Step(3);
    EXPECT_FALSE(pass.IsRunning());
    EXPECT_EQ(helper.GetPermissionStateForOnlineFeature(OnlineFeatureType::Basic), State::Forbidden);
    EXPECT_EQ(helper.GetPermissionStateForOnlineFeature(OnlineFeatureType::Multiplayer), State::Forbidden);
    // Starts as true, and `masked` below as -1, so that the values read afterwards must have been
    // written by the helper.
    bool legal = true;
    EXPECT_FALSE(helper.isWordLegalProfanityWise(legal, "word", Language::English));
    EXPECT_FALSE(legal);
    std::string result;
    int masked = -1;
    EXPECT_FALSE(helper.replaceProfanity(result, masked, "text", Language::English));
    // The call reports failure but still fills in the result with the text unchanged, so a caller
    // that shows the result loses nothing.
    EXPECT_EQ(result, "text");
    EXPECT_EQ(masked, 0);
}

TEST_F(PlatformHelperTest, TheStoreCallsDoNothingAndMakeNoObject) {
    SteamManager::UnlockAchievement("A_001");
    SteamManager::UploadCurrentStatistics();
    // This check has to come before Initialized(), which makes the object even though it answers
    // false.
    EXPECT_EQ(engine::GameObject::Find("SteamManager"), nullptr);
    EXPECT_FALSE(SteamManager::Initialized());
    EXPECT_NE(engine::GameObject::Find("SteamManager"), nullptr);
}

TEST_F(PlatformHelperTest, TheConsoleSaveCycleRunsUntilItsManagerGoes) {
    engine::LogCapture log;
    SwitchManager* manager = SwitchManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->SaveCycleRunning());
    EXPECT_EQ(SwitchManager::Instance(), manager);
    Step(100, 0.1f);
    // Destruction takes effect when the frame ends, so the cleanup message needs the Step() below.
    // `manager` must not be used after that.
    engine::Destroy(manager->gameObject());
    Step();
    const auto infos = log.Infos();
    // The second Instance() call and the hundred steps have not started another cycle.
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "Save cycle started"), 1);
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "Switch manager cleanup on exit"), 1);
}

}  // namespace
