#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "platform/wire/Value.h"

// Filters lists of global-chat message tables ("n" name, "m" text, "t" time, "u" sender id), one list
// after another and one table after another, writing the filtered texts under "nc" and "mc" and marking
// each table processed with "p" so that a table is filtered once however often its list comes back.
class ChatProfanityHelper {
  public:
    using MessageTables = std::vector<std::shared_ptr<wire::Table>>;

    explicit ChatProfanityHelper(engine::Component* requester);
    ~ChatProfanityHelper();
    ChatProfanityHelper(const ChatProfanityHelper&) = delete;
    ChatProfanityHelper& operator=(const ChatProfanityHelper&) = delete;

    // Queues a pass over a copy of the list (the same tables).
    void Check(const MessageTables& messages);
    bool checkEnumeratorRunning() const { return state_->running; }

  private:
    struct State {
        engine::Event<MessageTables> onFinished;
        std::deque<MessageTables> messagesQueue;
        bool running = false;
        bool nicknameChecked = false;
        bool messageTextChecked = false;
        bool inRaise = false;
    };
    static engine::Routine run(std::shared_ptr<State> state, engine::Component* requester);

    std::shared_ptr<State> state_ = std::make_shared<State>();
    engine::Ref<engine::Component> requester_;
    engine::RoutineHandle routine_;

  public:
    // Raised with each processed list.
    engine::Event<MessageTables>& OnProfanityCheckFinished = state_->onFinished;
};
