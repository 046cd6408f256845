/*
 * Runs one message's name and text through the profanity filter in a routine started on the
 * requester, changing the shared message itself. Check starts the routine, which waits for each
 * request in turn and then calls the finished handler. The routine is static and works on the
 * shared State, so it touches no member of a checker that has been destroyed.
 */
#include "online/ChatMessageProfanityChecker.h"

#include "engine/Component.h"
#include "online/ProfanityFilterRequest.h"

ChatMessageProfanityChecker::~ChatMessageProfanityChecker() {
    // A checker dropped by its own finished handler lets its routine end by itself.
    if (engine::Component* r = requester_.get(); r && !state_->inCallback) r->StopRoutine(routine_);
}

void ChatMessageProfanityChecker::Check(std::shared_ptr<ChatMessageInfo> messageInfo, int actorNumber,
                                        engine::Component* requester,
                                        ChatMessageProfanityCheckerEventHandler onCheckFinished) {
    if (state_->running || !messageInfo || !requester) return;
    state_->running = true;
    requester_ = requester;
    routine_ = requester->StartRoutine(
        run(state_, std::move(messageInfo), actorNumber, requester, std::move(onCheckFinished)));
}

engine::Routine ChatMessageProfanityChecker::run(std::shared_ptr<State> state,
                                                 std::shared_ptr<ChatMessageInfo> messageInfo,
                                                 int actorNumber, engine::Component* requester,
                                                 ChatMessageProfanityCheckerEventHandler onCheckFinished) {
    state->nicknameChecked = false;
    const auto name = ProfanityFilterRequest::Begin(messageInfo->SenderName, requester);
    co_await engine::WaitUntil(name.finished);
    // A request without success leaves the original name in place, and the check goes on to the
    // text.
    if (name.outcome->success) messageInfo->SenderName = name.outcome->result;
    state->nicknameChecked = true;

    state->messageTextChecked = false;
    const auto text = ProfanityFilterRequest::Begin(messageInfo->Message, requester);
    co_await engine::WaitUntil(text.finished);
    if (text.outcome->success) messageInfo->Message = text.outcome->result;
    state->messageTextChecked = true;

    messageInfo->Checked = true;
    if (onCheckFinished) {
        // The handler may destroy the checker; inCallback tells the destructor not to stop the
        // routine it is being called from. running is still true here, so a Check made by the
        // handler is ignored.
        state->inCallback = true;
        onCheckFinished(messageInfo, actorNumber);
        state->inCallback = false;
    }
    state->running = false;
}
