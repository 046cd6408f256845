/*
 * Runs one routine that takes the queued lists in order and sends each unchecked name to the
 * filter, waiting for one answer before sending the next. Check queues a list and starts the
 * routine only when none runs. The routine works on a shared State rather than on the helper, so
 * the queue and flags outlive a helper destroyed by a finished handler.
 */
#include "online/RoomGameInfoProfanityHelper.h"

#include "engine/Component.h"
#include "online/ProfanityFilterRequest.h"

RoomGameInfoProfanityHelper::RoomGameInfoProfanityHelper(engine::Component* requester)
    : requester_(requester) {}

RoomGameInfoProfanityHelper::~RoomGameInfoProfanityHelper() {
    state_->onFinished.Clear();
    state_->roomsQueue.clear();
    // During a raise the routine is itself on the call stack, so it is not stopped; the emptied
    // queue ends its loop once the handlers return.
    if (engine::Component* r = requester_.get(); r && !state_->inRaise) r->StopRoutine(routine_);
}

void RoomGameInfoProfanityHelper::Check(std::shared_ptr<RoomList> rooms) {
    if (!rooms) return;
    state_->roomsQueue.push_back(std::move(rooms));
    // A list queued from a finished handler also stops here: running is still true, and the loop
    // takes that list later.
    if (state_->running) return;
    engine::Component* r = requester_.get();
    if (!r) return;
    state_->running = true;
    routine_ = r->StartRoutine(run(state_, r));
}

engine::Routine RoomGameInfoProfanityHelper::run(std::shared_ptr<State> state, engine::Component* requester) {
    while (!state->roomsQueue.empty()) {
        std::shared_ptr<RoomList> rooms = std::move(state->roomsQueue.front());
        state->roomsQueue.pop_front();
        // By index: the owner may append to its list while the pass waits for the filter.
        for (size_t i = 0; i < rooms->size(); ++i) {
            // The copied pointer keeps the room, and so the field addresses below, valid across
            // the waits even if the list grows and moves its elements.
            const std::shared_ptr<RoomGameInfo> room = (*rooms)[i];
            if (!room) continue;
            // The awaited player's name, then the room's name: the text, where its original goes, its flags.
            struct Field {
                std::string* text;
                std::string* original;
                bool* checked;
                bool* requestDone;
            };
            const Field fields[] = {
                {&room->CurrentPlayerNick, &room->OriginalCurrentPlayerNick, &room->UserNameChecked,
                 &state->usernameChecked},
                {&room->DisplayRoomName, &room->OriginalDisplayName, &room->DisplayRoomNameChecked,
                 &state->roomNameChecked},
            };
            for (const Field& f : fields) {
                // An empty name is skipped without being marked checked, so a later pass can still
                // filter it.
                if (*f.checked || f.text->empty()) continue;
                *f.requestDone = false;
                const std::string sent = *f.text;
                const auto pending = ProfanityFilterRequest::Begin(sent, requester);
                co_await engine::WaitUntil(pending.finished);
                // A failed or timed-out request leaves the text as received; the field is still
                // marked checked below, so later passes skip it.
                if (pending.outcome->success) {
                    *f.original = sent;
                    *f.text = pending.outcome->result;
                }
                *f.requestDone = true;
                *f.checked = true;
            }
        }
        state->inRaise = true;
        state->onFinished.Raise(rooms);
        state->inRaise = false;
    }
    state->running = false;
}
