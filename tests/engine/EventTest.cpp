/*
 * Pins down the order in which an Event calls its handlers and what happens when the list changes,
 * also in the middle of a raise. Handlers write into local strings or counters that the test
 * compares after Raise returns. Subscribe hands back a token for removing one handler, and an
 * owner pointer can remove a group.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Event.h"

using engine::Event;

struct Sender {
    int id = 7;
};

TEST(Event, RaisesInSubscriptionOrderWithSenderFirst) {
    Event<Sender*, int> ev;
    std::vector<std::string> calls;
    Sender s;
    // The sender's id 7 plus the raised value 1 makes "a8", which shows that both arguments
    // arrive.
    ev.Subscribe([&](Sender* from, int v) { calls.push_back("a" + std::to_string(from->id + v)); });
    ev.Subscribe([&](Sender*, int v) { calls.push_back("b" + std::to_string(v)); });
    ev.Raise(&s, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a8", "b1"}));
}

TEST(Event, RaiseWithoutSubscribersDoesNothing) {
    Event<Sender*> ev;
    EXPECT_FALSE(ev.HasSubscribers());
    ev.Raise(nullptr);
}

TEST(Event, UnsubscribeDuringRaiseSkipsLaterRemovedAndDoesNotCallNewOnes) {
    Event<int> ev;
    std::vector<std::string> calls;
    // Declared before the first handler, which captures it by reference. The real token is stored
    // only once the second Subscribe returns, still before the raise.
    Event<int>::Token second = 0;
    ev.Subscribe([&](int) {
        calls.push_back("first");
        ev.Unsubscribe(second);
        ev.Subscribe([&](int) { calls.push_back("added"); });
    });
    second = ev.Subscribe([&](int) { calls.push_back("second"); });
    // The first handler removes the second before its turn comes, and the handler it adds has to
    // wait for the next raise.
    ev.Raise(0);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    calls.clear();
    ev.Raise(0);
    // the first handler adds another subscriber each time; the one added last round now runs
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(Event, HandlerMayUnsubscribeItself) {
    Event<int> ev;
    int count = 0;
    Event<int>::Token self = 0;
    // Capturing self by reference matters: a copy would hold 0, since the token is assigned after
    // the lambda is made.
    self = ev.Subscribe([&](int) {
        ++count;
        ev.Unsubscribe(self);
    });
    ev.Raise(0);
    ev.Raise(0);
    EXPECT_EQ(count, 1);
}

TEST(Event, UnsubscribeAllByOwner) {
    Event<int> ev;
    int a = 0, b = 0;
    int ownerA = 0, ownerB = 0;
    // The owner is just an address used as a key, so any object that outlives the subscriptions
    // will do. Two of the three handlers share ownerA and go together, leaving one.
    ev.Subscribe([&](int) { ++a; }, &ownerA);
    ev.Subscribe([&](int) { ++a; }, &ownerA);
    ev.Subscribe([&](int) { ++b; }, &ownerB);
    ev.UnsubscribeAll(&ownerA);
    ev.Raise(0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(ev.SubscriberCount(), 1u);
}
