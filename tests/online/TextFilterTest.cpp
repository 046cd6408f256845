#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "online/ChatMessageProfanityChecker.h"
#include "online/ChatProfanityHelper.h"
#include "online/ProfanityCheckedUserNamesHelper.h"
#include "online/RoomGameInfoProfanityHelper.h"
#include "services/PlatformHelper.h"
#include "tests/engine/EngineFixture.h"

using wire::Key;
using wire::Table;
using wire::Value;

namespace {

// Masks "darn", fails on texts holding "fail", and notes every text it was given.
class MaskingPlatform : public DefaultPlatformHelper {
  public:
    // Called from the pool thread while the test thread may be reading the record, so the whole
    // body holds the lock. On a refusal result and masked stay as the caller passed them.
    bool replaceProfanity(std::string& result, int& masked, const std::string& text, Language) override {
        std::lock_guard lock(mutex);
        // Noted before the refusal below, so a failed text still counts as one that was sent.
        seen.push_back(text);
        if (text.find("fail") != std::string::npos) return false;
        result = text;
        masked = 0;
        // Each search starts again at the front. That ends because the replacement holds no new
        // match: "darn it, darn" becomes "**** it, darn", then "**** it, ****", with masked at 2.
        for (size_t at; (at = result.find("darn")) != std::string::npos; ++masked)
            result.replace(at, 4, "****");
        return true;
    }
    // Returns a copy made under the lock, so a test can compare it while the pool thread goes on
    // adding.
    std::vector<std::string> Seen() {
        std::lock_guard lock(mutex);
        return seen;
    }
    std::mutex mutex;
    std::vector<std::string> seen;
};

// Adds nothing to the base class; the tests need just a component on a live object to hand to the
// helpers.
class Requester : public engine::Component {};

class TextFilterTest : public EngineTest {
  protected:
    // The raw pointer is taken before the move, because ownership passes to PlatformHelper and
    // owned is null afterwards. The pointer is good for as long as that platform stays the current
    // one.
    TextFilterTest() {
        auto owned = std::make_unique<MaskingPlatform>();
        platform = owned.get();
        PlatformHelper::Instance()->SetCurrentPlatform(std::move(owned));
    }
    // Frames until the condition holds; the filter answers from a pool thread.
    void Pump(const std::function<bool()>& done) {
        // The condition is tested before each frame, so one that already holds costs no step. 5000
        // rounds of at least 100 microseconds give the pool thread half a second or more.
        for (int i = 0; i < 5000 && !done(); ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        // Calls the condition once more, so it must be repeatable. A failed assertion leaves this
        // function but not the calling test, whose later checks still run.
        ASSERT_TRUE(done());
    }
    // A few more frames, for what should not happen.
    void Settle() {
        // Waits at least 20 ms in total. An absence is shown for that time span, not for good.
        for (int i = 0; i < 20; ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // A null argument leaves its key out of the table, which is a different case from a key with
    // an empty text.
    static std::shared_ptr<Table> Message(const char* name, const char* text) {
        auto t = std::make_shared<Table>();
        if (name) (*t)[Key(std::string("n"))] = Value(name);
        if (text) (*t)[Key(std::string("m"))] = Value(text);
        return t;
    }
    // Looks the key up with count first, because at() throws on a missing one. An absent key is
    // passed on as a null pointer and comes back as an empty optional.
    static std::optional<std::string> Text(const Table& t, const char* key) {
        return wire::AsString(t.count(Key(std::string(key))) ? &t.at(Key(std::string(key))) : nullptr);
    }

    // Member initializers run after the engine base is built and before the constructor body. So
    // the requester can be created here, and the body then replaces this null.
    MaskingPlatform* platform = nullptr;
    Requester* requester = engine::GameObject::Create("Requester")->AddComponent<Requester>();
};

TEST_F(TextFilterTest, ChatMessageIsFilteredNameFirstAndABusyCheckerIgnoresMore) {
    auto message = std::make_shared<ChatMessageInfo>();
    message->SenderName = "darn guy";
    message->Message = "darn it, darn";
    std::vector<int> delivered;
    ChatMessageProfanityChecker checker;
    const auto onDone = [&](std::shared_ptr<ChatMessageInfo> m, int actor) {
        EXPECT_EQ(m, message);
        delivered.push_back(actor);
    };
    // Both calls come before the first frame is stepped, so the second surely meets a check still
    // in progress.
    checker.Check(message, 4, requester, onDone);
    checker.Check(message, 5, requester, onDone);  // busy: no effect, no callback
    EXPECT_TRUE(checker.Running());
    Pump([&] { return !checker.Running(); });
    // The check has ended by now; the extra frames give a wrongly queued callback for actor 5 the
    // time to show up.
    Settle();
    EXPECT_EQ(delivered, std::vector<int>{4});
    EXPECT_EQ(message->SenderName, "**** guy");
    EXPECT_EQ(message->Message, "**** it, ****");
    EXPECT_TRUE(message->Checked);
    EXPECT_EQ(platform->Seen(), (std::vector<std::string>{"darn guy", "darn it, darn"}));
}

// A refusal must not hold a message back for ever: the callback still comes, the name is unchanged
// and the message counts as checked.
TEST_F(TextFilterTest, AFailedFilteringShowsTheTextAsReceivedButMarksItChecked) {
    auto message = std::make_shared<ChatMessageInfo>();
    message->SenderName = "fail name";
    ChatMessageProfanityChecker checker;
    bool done = false;
    checker.Check(message, 1, requester, [&](auto, int) { done = true; });
    Pump([&] { return done; });
    EXPECT_EQ(message->SenderName, "fail name");
    EXPECT_TRUE(message->Checked);
    // Both texts go to the filter, the empty one too.
    EXPECT_EQ(platform->Seen(), (std::vector<std::string>{"fail name", ""}));
}

// An empty answer means that no checked form is known yet. The flag decides whether asking may
// start a filtering: true requests one, false just looks.
TEST_F(TextFilterTest, NameCacheFiltersEachNameOnce) {
    ProfanityCheckedUserNamesHelper cache(requester);
    EXPECT_EQ(cache.GetCheckedName("darn room", true), "");
    EXPECT_EQ(cache.GetCheckedName("darn room", true), "");  // still running: nothing new starts
    // Polls with false, so the loop itself cannot start a second filtering and spoil the count at
    // the end.
    Pump([&] { return !cache.GetCheckedName("darn room", false).empty(); });
    EXPECT_EQ(cache.GetCheckedName("darn room", true), "**** room");
    EXPECT_EQ(cache.GetCheckedName("Darn room", false), "");  // case counts, and nothing was added
    EXPECT_EQ(cache.displayNames().size(), 1u);

    cache.GetCheckedName("fail", true);
    Settle();
    EXPECT_EQ(cache.GetCheckedName("fail", true), "");  // failed: unchecked, and not sent again
    EXPECT_EQ(platform->Seen(), (std::vector<std::string>{"darn room", "fail"}));

    // A pair with an empty side is ignored. The size stays at two: the masked room name and the
    // failed one, which keeps its entry.
    cache.AddCheckedDisplayName("", "x");
    cache.AddCheckedDisplayName("y", "");
    EXPECT_EQ(cache.displayNames().size(), 2u);
}

// The list holds at most 100 names in order of insertion. Adding n100 pushes out n0 and leaves n1
// in front; asking for n0 again appends it and pushes out n1, so n2 is in front.
TEST_F(TextFilterTest, NameCacheDropsTheOldestAtTheHundredAndFirst) {
    ProfanityCheckedUserNamesHelper cache(requester);
    for (int i = 0; i < 100; ++i)
        cache.AddCheckedDisplayName("n" + std::to_string(i), "c" + std::to_string(i));
    cache.AddCheckedDisplayName("n0", "again");  // an update keeps its place
    EXPECT_EQ(cache.displayNames().front()->ProfanityChecked, "again");
    cache.AddCheckedDisplayName("n100", "c100");
    ASSERT_EQ(cache.displayNames().size(), 100u);
    EXPECT_EQ(cache.displayNames().front()->Original, "n1");
    EXPECT_EQ(cache.GetCheckedName("n0", true), "");  // gone, so it is filtered anew
    // The name holds no masked word, so its checked form equals the original. The comparison still
    // tells it from the empty answer of a pending check.
    Pump([&] { return cache.GetCheckedName("n0", false) == "n0"; });
    EXPECT_EQ(cache.displayNames().front()->Original, "n2");
    EXPECT_EQ(platform->Seen(), std::vector<std::string>{"n0"});
}

// The filter reads the texts under "n" and "m", writes the results under "nc" and "mc", and sets
// "p" once a table is processed. The four tables cover no mark, a true mark, a false mark with one
// text, and no texts at all.
TEST_F(TextFilterTest, GlobalChatTablesAreFilteredOnceAndMarked) {
    ChatProfanityHelper helper(requester);
    std::vector<ChatProfanityHelper::MessageTables> reports;
    helper.OnProfanityCheckFinished.Subscribe(
        [&](ChatProfanityHelper::MessageTables list) { reports.push_back(list); });
    auto fresh = Message("darn", "hi darn");
    auto done = Message("old", "old text");
    (*done)[Key(std::string("p"))] = Value(true);
    auto again = Message("x", nullptr);
    (*again)[Key(std::string("p"))] = Value(false);
    auto empty = Message(nullptr, nullptr);
    const ChatProfanityHelper::MessageTables list{fresh, done, again, empty};
    helper.Check(list);
    Pump([&] { return !reports.empty(); });
    EXPECT_EQ(Text(*fresh, "nc"), "****");
    EXPECT_EQ(Text(*fresh, "mc"), "hi ****");
    EXPECT_FALSE(Text(*done, "nc"));
    EXPECT_EQ(Text(*again, "nc"), "x");
    EXPECT_FALSE(Text(*again, "mc"));
    // The table without texts is marked as well, otherwise the second call below could not find
    // the whole list processed.
    for (const auto& t : list) EXPECT_EQ(t->at(Key(std::string("p"))), Value(true));
    EXPECT_EQ(platform->Seen(), (std::vector<std::string>{"darn", "hi darn", "x"}));
    ASSERT_EQ(reports.size(), 1u);
    // Compares shared pointers, so it holds only if the report carries the very same tables and
    // not equal ones.
    EXPECT_EQ(reports[0], list);  // a copy of the list holding the same tables

    // Everything processed: the report comes within the call, with no filter call.
    helper.Check(list);
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(platform->Seen().size(), 3u);
}

// A list with nothing to filter must still wait for the one before it, so subscribers see the
// lists in the order they were handed in.
TEST_F(TextFilterTest, GamesListsArePublishedInArrivalOrderAfterTheirPass) {
    RoomGameInfoProfanityHelper helper(requester);
    std::vector<std::shared_ptr<RoomGameInfoProfanityHelper::RoomList>> reports;
    helper.OnRoomGameInfoCheckFinished.Subscribe([&](auto rooms) { reports.push_back(rooms); });
    auto room = std::make_shared<RoomGameInfo>();
    room->CurrentPlayerNick = "darn nick";
    room->DisplayRoomName = "fail room";
    auto noNick = std::make_shared<RoomGameInfo>();
    noNick->DisplayRoomName = "";
    auto first = std::make_shared<RoomGameInfoProfanityHelper::RoomList>(
        RoomGameInfoProfanityHelper::RoomList{room, noNick});
    // Empty on purpose: it needs no pass of its own and would overtake the first list if order
    // were not kept.
    auto second = std::make_shared<RoomGameInfoProfanityHelper::RoomList>();
    helper.Check(first);
    helper.Check(second);
    EXPECT_TRUE(reports.empty());
    Pump([&] { return reports.size() == 2; });
    EXPECT_EQ(reports[0], first);
    EXPECT_EQ(reports[1], second);
    EXPECT_EQ(room->CurrentPlayerNick, "**** nick");
    // The received nick is kept beside the masked one. After a refusal there is no replacement, so
    // the original display name below stays empty.
    EXPECT_EQ(room->OriginalCurrentPlayerNick, "darn nick");
    EXPECT_TRUE(room->UserNameChecked);
    EXPECT_EQ(room->DisplayRoomName, "fail room");  // the filter failed: as received, and marked
    EXPECT_TRUE(room->OriginalDisplayName.empty());
    EXPECT_TRUE(room->DisplayRoomNameChecked);
    // Empty texts get no mark, yet they do not cause a new pass either: the repeated check below
    // reports at once with this room in the list.
    EXPECT_FALSE(noNick->UserNameChecked);
    EXPECT_FALSE(noNick->DisplayRoomNameChecked);

    // Already checked: reported at once without the filter.
    const size_t calls = platform->Seen().size();
    helper.Check(first);
    EXPECT_EQ(reports.size(), 3u);
    EXPECT_EQ(platform->Seen().size(), calls);
}

// The helper dies at the end of the inner scope, before a frame is stepped. A late answer may then
// neither call the subscriber nor touch the room, which the test still owns.
TEST_F(TextFilterTest, AHelperDroppedMidPassReportsNothing) {
    bool reported = false;
    auto room = std::make_shared<RoomGameInfo>();
    room->CurrentPlayerNick = "nick";
    {
        auto helper = std::make_unique<RoomGameInfoProfanityHelper>(requester);
        helper->OnRoomGameInfoCheckFinished.Subscribe([&](auto) { reported = true; });
        helper->Check(std::make_shared<RoomGameInfoProfanityHelper::RoomList>(
            RoomGameInfoProfanityHelper::RoomList{room}));
    }
    Settle();
    EXPECT_FALSE(reported);
    EXPECT_FALSE(room->UserNameChecked);
}

}  // namespace
