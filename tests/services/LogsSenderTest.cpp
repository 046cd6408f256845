/*
 * Sends feedback reports through a LogsSender component and checks both ends of the exchange: the
 * end events, gathered in `ends`, and the row stored in feedback_reports. A typical test sends,
 * waits with Ended() until the event has come and the connection is free, then reads the newest
 * row back by field name. The account and the room come from static sources that a test sets
 * before sending and TearDown() removes. Other tests cover an overlapping send, a dead port, a
 * send from the feedback window and a sender disabled in mid-request.
 */
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "services/LogsSender.h"
#include "tests/services/WebServicesFixture.h"

namespace {

using nlohmann::json;
using Status = LogsSender::SendLogStatus;

class LogsSenderTest : public WebServicesTest {
  protected:
    void SetUp() override {
        WebServicesTest::SetUp();
        engine::GameObject* o = engine::GameObject::Create("Feedback");
        sender = o->AddComponent<LogsSender>();
        sender->OnLogSendOperationEnd.Subscribe([this](LogsSender* s, Status status, std::string answer) {
            EXPECT_EQ(s, sender);
            ends.emplace_back(status, answer);
        });
    }
    // Both sources are static and outlive the test, so without the reset the last case's account
    // and room would show up in the next test's reports.
    void TearDown() override {
        LogsSender::SetAccountSource(nullptr);
        LogsSender::SetRoomIdSource(nullptr);
        WebServicesTest::TearDown();
    }
    // `count` is the total in `ends` since it was last cleared, not the number of new events. The
    // connection must be free as well, because a send made while it is busy is refused.
    bool Ended(size_t count = 1) {
        return StepUntil([&] { return ends.size() >= count && !sender->InConnection(); });
    }
    // The stored report's fields by name.
    std::map<std::string, std::string> StoredReport() const {
        // The twelve value columns stand in the order in which field_order lists their names, so
        // changing this list means keeping that match. field_order itself is column 12, behind the
        // values.
        const auto rows = Rows(
            "SELECT descr, log, game, auto, title, platform, client_version, device, network_mode, user_id,"
            " user_email, room_id, field_order FROM feedback_reports ORDER BY id DESC LIMIT 1");
        std::map<std::string, std::string> report;
        // Reading a missing name from the empty map gives "", so it is a non-empty expectation
        // such as the one for "game" that shows a row was really stored.
        if (rows.empty()) return report;
        const json order = json::parse(rows[0][12]);
        for (size_t i = 0; i < 12; ++i) report[order[i]] = rows[0][i];
        return report;
    }

    LogsSender* sender = nullptr;
    std::vector<std::pair<Status, std::string>> ends;
};

TEST_F(LogsSenderTest, TheReportsFieldsFollowTheAccountTheRoomAndTheAutosave) {
    struct Case {
        const char* name;
        LogsSender::Account account;
        std::string room, email, message;
        bool sendLastSave;
        std::string expectedId, expectedEmail, expectedDesc;
    };
    // The marker texts show where a value came from. Without an autosave the message gets
    // noSaveMarker in front; an e-mail taken from the account gets accountEmailMarker behind it;
    // an e-mail given by the caller is stored as it is, even when the account has one.
    const std::vector<Case> cases{
        {"not logged in, no autosave",
         {},
         "",
         "",
         "It froze",
         true,
         "",
         "",
         LogsSender::noSaveMarker + "It froze"},
        {"logged in with an account e-mail",
         {true, "A1B2", "ann@example.org"},
         "",
         "",
         "",
         false,
         "A1B2",
         "ann@example.org" + LogsSender::accountEmailMarker,
         ""},
        {"the e-mail given wins",
         {true, "A1B2", "ann@example.org"},
         "",
         "me@example.org",
         "x",
         false,
         "A1B2",
         "me@example.org",
         "x"},
        {"in a room", {false, "", ""}, "Room 7", "", "lag", false, "", "", "lag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ended() waits for one event by default, so an event left from the case before would end
        // the wait too early.
        ends.clear();
        // Capturing `c` by value copies the whole Case, so the source stays valid after the loop,
        // until TearDown() removes it.
        LogsSender::SetAccountSource([c] { return c.account; });
        LogsSender::SetRoomIdSource([c] { return c.room; });
        sender->SendLogToServer(c.message, c.sendLastSave, c.email, false);
        ASSERT_TRUE(Ended());
        EXPECT_EQ(ends[0].first, Status::SUCCESS);
        EXPECT_EQ(ends[0].second, "Report received");
        auto report = StoredReport();
        EXPECT_EQ(report["desc"], c.expectedDesc);
        EXPECT_EQ(report["log"], "");
        EXPECT_EQ(report["game"], "dunmarrow");
        // The first case asks for the last save and still stores FALSE: there is none to send, and
        // the marker in its description says so.
        EXPECT_EQ(report["auto"], "FALSE");
        EXPECT_EQ(report["title"], "");
        EXPECT_EQ(report["platform"], "GooglePlay");
        EXPECT_EQ(report["clientVersion"], "1.2.5");
        // The device text depends on the machine that runs the test, so it is only required to be
        // there.
        EXPECT_FALSE(report["device"].empty());
        EXPECT_EQ(report["networkMode"], "Invalid");
        EXPECT_EQ(report["userID"], c.expectedId);
        EXPECT_EQ(report["userEmail"], c.expectedEmail);
        EXPECT_EQ(report["roomID"], c.room);
    }
    // StoredReport() looks values up by name and so cannot show their order; the raw field_order
    // list is compared here instead. The two raw literals join into one JSON array.
    const auto order = json::parse(Rows("SELECT field_order FROM feedback_reports LIMIT 1")[0][0]);
    EXPECT_EQ(order, json::parse(R"(["desc","log","game","auto","title","platform","clientVersion","device",)"
                                 R"("networkMode","userID","userEmail","roomID"])"));
}

TEST_F(LogsSenderTest, ASecondSendWhileOneIsInFlightEndsAtOnce) {
    sender->SendLogToServer("first", false, "", false);
    sender->SendLogToServer("second", false, "", false);
    // No frame has been stepped yet, so the refusal was raised inside the second call. That is why
    // the second send owns ends[0] and the first send, still running, will own ends[1].
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].first, Status::ANOTHER_ONGOING_CONNECTION);
    EXPECT_EQ(ends[0].second, "");
    // The refusal already counts as one event, so the wait must be for two.
    ASSERT_TRUE(Ended(2));
    EXPECT_EQ(ends[1].first, Status::SUCCESS);
    // One row for two sends: the refused report is dropped, not queued for later.
    EXPECT_EQ(Rows("SELECT descr FROM feedback_reports").size(), 1u);
}

TEST_F(LogsSenderTest, WithTheServerDownTheSendFailsAndOnlyTheStatusIsLogged) {
    PointAt(DeadPort());
    engine::LogCapture log;
    sender->SendLogToServer("secret words", false, "me@example.org", false);
    ASSERT_TRUE(Ended());
    EXPECT_EQ(ends[0].first, Status::FAILED);
    // The text of the failure is left open; it just must not be empty.
    EXPECT_FALSE(ends[0].second.empty());
    EXPECT_FALSE(sender->InConnection());
    // The message and the address belong to the user, so neither may appear in a captured line,
    // whatever its level.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("secret words"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("me@example.org"), std::string::npos) << line.text;
    }
    const auto infos = log.Infos();
    EXPECT_NE(std::find(infos.begin(), infos.end(), "Feedback server response: FAILED"), infos.end());
}

TEST_F(LogsSenderTest, TheWindowSendsItsDescriptionWithTheToggleAndClearsItOnSuccess) {
    // The window goes on the same object as the sender, so the subscription made in SetUp() also
    // hears the reports that the window sends.
    engine::GameObject* window = sender->gameObject();
    window->AddComponent<engine::ui::RectTransform>();
    auto node = [&](const char* name) {
        engine::GameObject* o = engine::GameObject::Create(name, window);
        o->AddComponent<engine::ui::RectTransform>();
        return o;
    };
    auto* field = node("Description")->AddComponent<engine::ui::InputField>();
    auto* toggle = node("Toggle")->AddComponent<engine::ui::Toggle>();
    auto* button = node("Send")->AddComponent<engine::ui::Button>();
    // The scene sets the references before the window wakes.
    window->SetActive(false);
    auto* feedback = window->AddComponent<FeedbackWindow>();
    feedback->descriptionInputField = field;
    feedback->sendLastSavedGameToggle = toggle;
    feedback->sendButton = button;
    window->SetActive(true);
    // The toggle is on once the window is awake, so the test turns it off after this point and not
    // while building the scene.
    EXPECT_TRUE(toggle->isOn());
    field->SetText("Cards vanish");
    toggle->SetIsOn(false);
    button->onClick.Raise(button);
    ASSERT_TRUE(Ended());
    auto report = StoredReport();
    // This also shows that the toggle was obeyed: a send that asks for the missing autosave would
    // put noSaveMarker before the text, while "auto" would read FALSE either way.
    EXPECT_EQ(report["desc"], "Cards vanish");
    EXPECT_EQ(report["auto"], "FALSE");
    EXPECT_EQ(field->text(), "");
}

}  // namespace

namespace {

TEST_F(LogsSenderTest, DisablingTheSenderMidRequestLeavesItFreeForTheNextReport) {
    sender->SendLogToServer("first", false, "", false);
    EXPECT_TRUE(sender->InConnection());
    sender->SetEnabled(false);
    // Disabling frees the connection at once, with no frame in between.
    EXPECT_FALSE(sender->InConnection());
    sender->SetEnabled(true);
    Step();
    sender->SendLogToServer("second", false, "", false);
    ASSERT_TRUE(Ended());
    // The last event is read, not the first, so the test leaves open whether the abandoned report
    // raises an event of its own.
    EXPECT_EQ(ends.back().first, Status::SUCCESS);
}

}  // namespace
