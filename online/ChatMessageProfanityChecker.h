#pragma once

#include <functional>
#include <memory>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "online/ChatMessageInfo.h"

// Filters one chat message in place, the sender's name first, then the text.
class ChatMessageProfanityChecker {
  public:
    using ChatMessageProfanityCheckerEventHandler =
        std::function<void(std::shared_ptr<ChatMessageInfo> messageInfo, int actorNumber)>;

    ChatMessageProfanityChecker() = default;
    ~ChatMessageProfanityChecker();
    ChatMessageProfanityChecker(const ChatMessageProfanityChecker&) = delete;
    ChatMessageProfanityChecker& operator=(const ChatMessageProfanityChecker&) = delete;

    // Ignored while a check runs, and without a message or a requester.
    void Check(std::shared_ptr<ChatMessageInfo> messageInfo, int actorNumber, engine::Component* requester,
               ChatMessageProfanityCheckerEventHandler onCheckFinished);

    bool Running() const { return state_->running; }
    void SetRunning(bool running) { state_->running = running; }
    bool nicknameChecked() const { return state_->nicknameChecked; }
    bool messageTextChecked() const { return state_->messageTextChecked; }

  private:
    // Shared with the running routine, which may outlive this object.
    struct State {
        bool running = false;
        bool nicknameChecked = false;
        bool messageTextChecked = false;
        bool inCallback = false;
    };
    static engine::Routine run(std::shared_ptr<State> state, std::shared_ptr<ChatMessageInfo> messageInfo,
                               int actorNumber, engine::Component* requester,
                               ChatMessageProfanityCheckerEventHandler onCheckFinished);

    std::shared_ptr<State> state_ = std::make_shared<State>();
    engine::Ref<engine::Component> requester_;
    engine::RoutineHandle routine_;
};
