/*
 * Filters queued lists of chat message tables in a single routine on the requester. Check adds to
 * the queue and starts the routine only when none runs; a running one picks the new list up
 * itself. The tables are shared with the caller, so filtered texts and the processed mark appear
 * in the caller's own tables, and onFinished is raised once for each list.
 */
#include "online/ChatProfanityHelper.h"

#include "engine/Component.h"
#include "online/ProfanityFilterRequest.h"
#include "online/RoomProperties.h"

namespace {

const wire::Key kNameChecked(std::string("nc")), kTextChecked(std::string("mc")),
    kProcessed(std::string("p"));

}  // namespace

ChatProfanityHelper::ChatProfanityHelper(engine::Component* requester) : requester_(requester) {}

ChatProfanityHelper::~ChatProfanityHelper() {
    // The routine holds the state too, so handlers are cleared here lest it raise the event for an
    // owner that is gone.
    state_->onFinished.Clear();
    state_->messagesQueue.clear();
    // Dropped from its own finished event, the routine ends by itself: its queue is empty now.
    if (engine::Component* r = requester_.get(); r && !state_->inRaise) r->StopRoutine(routine_);
}

void ChatProfanityHelper::Check(const MessageTables& messages) {
    state_->messagesQueue.push_back(messages);
    if (state_->running) return;
    engine::Component* r = requester_.get();
    if (!r) return;
    state_->running = true;
    routine_ = r->StartRoutine(run(state_, r));
}

engine::Routine ChatProfanityHelper::run(std::shared_ptr<State> state, engine::Component* requester) {
    while (!state->messagesQueue.empty()) {
        MessageTables list = std::move(state->messagesQueue.front());
        state->messagesQueue.pop_front();
        for (const std::shared_ptr<wire::Table>& table : list) {
            if (!table) continue;
            // A processed table is passed over but stays in the list, which is still raised whole.
            if (RoomProperties::ReadBool(*table, "p").value_or(false)) continue;
            // The sender's name, then the text; each filtered only when there is one.
            const std::pair<const wire::Key*, bool*> fields[] = {{&kNameChecked, &state->nicknameChecked},
                                                                 {&kTextChecked, &state->messageTextChecked}};
            // Same order as fields: index 0 turns "n" into "nc", index 1 turns "m" into "mc".
            const std::string texts[] = {RoomProperties::ReadString(*table, "n").value_or(""),
                                         RoomProperties::ReadString(*table, "m").value_or("")};
            for (int k = 0; k < 2; ++k) {
                if (texts[k].empty()) continue;
                *fields[k].second = false;
                const auto pending = ProfanityFilterRequest::Begin(texts[k], requester);
                co_await engine::WaitUntil(pending.finished);
                if (pending.outcome->success)
                    (*table)[*fields[k].first] = wire::Value(pending.outcome->result);
                *fields[k].second = true;
            }
            (*table)[kProcessed] = wire::Value(true);
        }
        // running stays true during the raise, so a Check from a handler only queues its list and
        // the loop reaches it later.
        state->inRaise = true;
        state->onFinished.Raise(list);
        state->inRaise = false;
    }
    state->running = false;
}
