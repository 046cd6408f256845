/*
 * Covers the language window, the feedback form, the credits, the filter for web addresses and the
 * pass confirmation panel. The language tests prepare the stored language number before the menu
 * opens, because that number decides whether the window opens by itself, and a changed language
 * reloads the menu. After such a reload, windows and navigator have to be looked up again. The
 * address and panel tests need no menu and run without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "frame/ui/PopUpWindow.h"
#include "menus/ConfirmPassPanel.h"
#include "menus/CreditsWindow.h"
#include "menus/HelpWindow.h"
#include "menus/LanguageSelectionWindow.h"
#include "menus/LanguageToggle.h"
#include "menus/OptionsFixture.h"
#include "menus/SettingsWindow.h"
#include "menus/WebLinks.h"
#include "rules/GlobalConsts.h"
#include "services/LogsSender.h"

namespace {

class LanguageWindowTest : public OptionsTest {
  protected:
    LanguageSelectionWindow* Language() { return Find<LanguageSelectionWindow>(); }
    // Returns language numbers, not positions: toggle 0 stands for language 1, hence the + 1. It
    // returns a list so that two toggles on at once, or none, fail the comparison.
    std::vector<int> OnToggles() {
        std::vector<int> on;
        for (std::size_t i = 0; i < Language()->languagesToggles.size(); ++i)
            if (Language()->languagesToggles[i]->IsOn()) on.push_back(static_cast<int>(i) + 1);
        return on;
    }
};

TEST_F(LanguageWindowTest, TheFirstStartShowsEnglishAndOnlyConfirmWhichStoresItAndReloads) {
    // With no stored number the game takes this for the first start. The key must go before
    // OpenMenu, which is when the menu decides whether to ask.
    store->DeleteKey(GlobalPrefs::languagePrefsKey);
    OpenMenu();
    Settle();
    LanguageSelectionWindow* w = Language();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(Shown(w)) << "opened by itself on the first start";
    EXPECT_EQ(OnToggles(), std::vector<int>{1});
    EXPECT_TRUE(Shown(w->confirmButton.get()));
    EXPECT_FALSE(Shown(w->backButton.get()));
    ASSERT_EQ(w->languagesToggles.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        // The leading colons are needed because the fixture's method Language hides the enum of
        // the same name.
        const auto language = static_cast<::Language>(i + 1);
        EXPECT_EQ(w->languagesToggles[static_cast<std::size_t>(i)]->languageNameLabel->text,
                  GlobalConsts::GetLanguageName(language));
    }
    Shot("language_first_start_1280x720");
    Click("Confirm");
    EXPECT_EQ(store->GetInt(GlobalPrefs::languagePrefsKey, 0), 1);
    ASSERT_TRUE(RunUntil([this] { return Idle("MainMenu"); }));
    // Looks the window up again, since w belongs to the menu from before the reload.
    EXPECT_FALSE(Shown(Language())) << "the reloaded menu does not ask again";
}

TEST_F(LanguageWindowTest, FromTheSettingsBackWithoutAChangeReturnsThere) {
    OpenMenu();
    auto* settings = Find<SettingsWindow>();
    ASSERT_NE(settings, nullptr);
    Open(settings);
    Click("Language Button");
    Settle();
    LanguageSelectionWindow* w = Language();
    ASSERT_TRUE(Shown(w));
    EXPECT_TRUE(Shown(w->backButton.get()));
    EXPECT_FALSE(Shown(w->confirmButton.get()));
    Shot("language_from_settings_1280x720");
    Click("Back");
    Settle();
    Frames(30);
    // A reload would have built a new settings window, so finding the same pointer shows that the
    // menu stayed.
    EXPECT_EQ(Find<SettingsWindow>(), settings) << "no reload";
    EXPECT_TRUE(Shown(settings));
    EXPECT_FALSE(Shown(w));
}

TEST_F(LanguageWindowTest, AnotherLanguageIsStoredAndTheMenuReloadsInIt) {
    OpenMenu();
    auto* settings = Find<SettingsWindow>();
    Open(settings);
    Click("Language Button");
    Settle();
    Click("Language German");
    Click("Back");
    // German is language 4, so its toggle is at position 3. The number is already stored when Back
    // is clicked, before the reload has finished.
    EXPECT_EQ(store->GetInt(GlobalPrefs::languagePrefsKey, 0), 4);
    // Being idle in the main menu is not enough, as that can also be true of the old menu before
    // the reload starts. The German caption shows that the new one is up.
    ASSERT_TRUE(RunUntil([this] {
        return Idle("MainMenu") && engine->graphics().DumpText().find("Neues Spiel") != std::string::npos;
    }));
    const std::string dump = engine->graphics().DumpText();
    EXPECT_NE(dump.find("Neues Spiel"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("New game"), std::string::npos);
    // The fixture's navigator still points into the old menu, so it is replaced before another
    // window is opened.
    navigator = engine->FindObjectOfType<MainMenuNavigator>();
    Open(Find<SettingsWindow>());
    EXPECT_NE(engine->graphics().DumpText().find("Einstellungen"), std::string::npos) << "the windows too";
}

TEST_F(LanguageWindowTest, AStoredNumberBeyondTheLanguagesReadsAsEnglishAndNoneOpensTheWindow) {
    // There are 12 languages, so 13 is the first number past the end. It reads as English and,
    // unlike zero or less, does not make the window open at start.
    store->SetInt(GlobalPrefs::languagePrefsKey, 13);
    OpenMenu();
    Settle();
    EXPECT_FALSE(Shown(Language()));
    Open(Language());
    EXPECT_EQ(OnToggles(), std::vector<int>{1});
    EXPECT_NE(engine->graphics().DumpText().find("Choose your language"), std::string::npos);
    Click("Confirm");
    Settle();
    EXPECT_EQ(store->GetInt(GlobalPrefs::languagePrefsKey, 0), 1) << "English chosen anew is stored";
}

TEST_F(LanguageWindowTest, AStoredZeroOrLessOpensTheWindowAtStart) {
    // A negative number is treated like a missing one. The check at the end makes sure that
    // opening the window does not itself write a default.
    store->SetInt(GlobalPrefs::languagePrefsKey, -3);
    OpenMenu();
    Settle();
    EXPECT_TRUE(Shown(Language()));
    EXPECT_EQ(store->GetInt(GlobalPrefs::languagePrefsKey, 0), -3) << "nothing written until a choice";
}

TEST_F(LanguageWindowTest, ACountOfTogglesOtherThanTheLanguagesIsLoggedInPolish) {
    OpenMenu();
    LanguageSelectionWindow* w = Language();
    Open(w);
    auto extra = w->languagesToggles.back();
    const std::string before = extra->languageNameLabel->text;
    struct Case {
        const char* what;
        std::size_t toggles;
        bool logged;
    };
    const Case cases[] = {{"twelve", 12, false}, {"eleven", 11, true}, {"thirteen", 13, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<engine::Ref<LanguageToggle>> toggles(w->languagesToggles.begin(),
                                                         w->languagesToggles.begin() + 11);
        if (c.toggles >= 12) toggles.push_back(w->languagesToggles[11]);
        if (c.toggles == 13) {
            auto* more =
                w->gameObject()->AddComponent<LanguageToggle>();  // no widgets: keeps nothing to fill
            toggles.push_back(more);
        }
        w->languagesToggles = toggles;
        // The capture begins just before the call, so errors logged by earlier steps are not
        // counted. Only messages equal to the mismatch text matter, and a wrong count must log it
        // once.
        engine::LogCapture log;
        w->updateLanguageSelection();
        const auto errors = log.Errors();
        EXPECT_EQ(std::count(errors.begin(), errors.end(), LanguageSelectionWindow::CountMismatchError),
                  c.logged ? 1 : 0);
    }
    EXPECT_EQ(before, GlobalConsts::GetLanguageName(::Language::ChineseTraditional));
}

class FeedbackTest : public OptionsTest {};

TEST_F(FeedbackTest, ASendEndsOnTheFailurePopUpWithTheDescriptionKept) {
    OpenMenu();
    navigator->SwitchToFeedback(nullptr);
    Settle();
    Frames(30);
    auto* form = Find<FeedbackWindow>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(Shown(form));
    EXPECT_TRUE(form->sendLastSavedGameToggle->isOn()) << "on from the start";
    form->descriptionInputField->SetText("The ship did not sail.");
    // Set up before the click so that the error logged by the failed send is caught.
    engine::LogCapture log;
    Click("Send");
    ASSERT_NE(LoadingPopUpWindow::Instance(), nullptr);
    ASSERT_TRUE(RunUntil(
        [] {
            // The pop-up may not exist yet while the send is running, so null is tested on each
            // pass before its visibility.
            auto* message = PopUpWindowWithMessage::Instance();
            return message != nullptr && message->IsVisbile();
        },
        3));
    const std::string dump = engine->graphics().DumpText();
    Frames(30);
    EXPECT_NE(engine->graphics().DumpText().find("Your feedback could not be sent"), std::string::npos);
    EXPECT_NE(engine->graphics().DumpText().find("The operation failed"), std::string::npos);
    // The loading pop-up has to go away too, or it would stay on after the failure message.
    EXPECT_TRUE(RunUntil([] { return !LoadingPopUpWindow::Instance()->IsVisbile(); }, 2));
    // The text stays in the form after a failure, so the player can send again without retyping
    // it.
    EXPECT_EQ(form->descriptionInputField->text(), "The ship did not sail.");
    const auto errors = log.Errors();
    ASSERT_FALSE(errors.empty());
    // Searching backwards with a start of 0 can match only at the very beginning, so this is a
    // prefix test. What the server part says after it is left open.
    EXPECT_EQ(errors.back().rfind("Send Feedback error. Server Response Message: ", 0), 0u) << errors.back();
    Shot("feedback_failed_1280x720");
}

TEST(WebLinksTest, OnlyHttpAndHttpsAddressesWithAHostAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.org/game", true},
        {"http://example.org", true},
        {"", false},
        {"ftp://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"http:///path", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--flag", false},
        {"-https://example.org", false},
    };
    std::vector<std::string> opened;
    // Replaces the real opener so that no browser starts, and records each address passed on. A
    // refused address must return false and also never reach the opener.
    WebLinks::Opener = [&opened](const std::string& url) { opened.push_back(url); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        EXPECT_EQ(WebLinks::Open(c.url), c.opened);
        EXPECT_EQ(opened.size(), c.opened ? 1u : 0u);
    }
    // The lambda refers to the local list, which ends with this test, so the shared opener must
    // not keep it.
    WebLinks::Opener = nullptr;
}

class CreditsTest : public OptionsTest {};

TEST_F(CreditsTest, EmptyAddressesHideTheirButtonsAndHelpLeadsToTheHelpWindow) {
    OpenMenu();
    auto* credits = Find<CreditsWindow>();
    ASSERT_NE(credits, nullptr);
    Open(credits);
    // Compared with the filter's own answer and not with a fixed value, so the test holds whether
    // or not an address is set: a button shows exactly when its link could be opened.
    EXPECT_EQ(Shown(credits->websiteButton.get()), WebLinks::IsOpenable(WebLinks::WebsiteAddress()));
    EXPECT_EQ(Shown(credits->facebookButton.get()), WebLinks::IsOpenable(WebLinks::FacebookAddress()));
    EXPECT_EQ(Shown(credits->twitterButton.get()), WebLinks::IsOpenable(WebLinks::TwitterAddress()));
    EXPECT_NE(engine->graphics().DumpText().find("Credits"), std::string::npos);
    Shot("credits_1280x720");
    Click("Help");
    Settle();
    auto* help = Find<HelpWindow>();
    EXPECT_TRUE(Shown(help));
    // This is the help window's Back. It must return to the window that led there and not to the
    // main menu.
    Click("Back");
    Settle();
    EXPECT_TRUE(Shown(credits)) << "help links back to the credits";
}

TEST(ConfirmPassPanelTest, TheChoiceIsRaisedAndThePanelCloses) {
    engine::Engine engine;
    engine::GameObject* o = engine::GameObject::Create("Pass");
    auto* panel = o->AddComponent<ConfirmPassPanel>();
    std::vector<bool> chosen;
    // Subscribed once for both rounds, so closing the panel must not drop its listeners.
    panel->OnUserSelectPassConfirmationOption.Subscribe([&chosen](bool pass) { chosen.push_back(pass); });
    panel->ShowWindow();
    EXPECT_TRUE(panel->IsWindowVisbile());
    panel->UserSelectPassConfirmationOption(true);
    EXPECT_FALSE(panel->IsWindowVisbile());
    panel->ShowWindow();
    panel->UserSelectPassConfirmationOption(false);
    // Exact equality checks the order and also that each choice was raised only once.
    EXPECT_EQ(chosen, (std::vector<bool>{true, false}));
}

}  // namespace
