#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "online/RoomGameInfo.h"

// Filters games lists before they are shown: in each room the name of the player to move and the room's
// display name, keeping the texts as received; lists are filtered one after another and each is reported
// back, the same list, when its pass has ended.
class RoomGameInfoProfanityHelper {
  public:
    using RoomList = std::vector<std::shared_ptr<RoomGameInfo>>;

    explicit RoomGameInfoProfanityHelper(engine::Component* requester);
    ~RoomGameInfoProfanityHelper();
    RoomGameInfoProfanityHelper(const RoomGameInfoProfanityHelper&) = delete;
    RoomGameInfoProfanityHelper& operator=(const RoomGameInfoProfanityHelper&) = delete;

    // Queues a pass over the list itself.
    void Check(std::shared_ptr<RoomList> rooms);
    bool checkRunning() const { return state_->running; }

  private:
    struct State {
        engine::Event<std::shared_ptr<RoomList>> onFinished;
        std::deque<std::shared_ptr<RoomList>> roomsQueue;
        bool running = false;
        bool usernameChecked = false;
        bool roomNameChecked = false;
        bool inRaise = false;
    };
    static engine::Routine run(std::shared_ptr<State> state, engine::Component* requester);

    std::shared_ptr<State> state_ = std::make_shared<State>();
    engine::Ref<engine::Component> requester_;
    engine::RoutineHandle routine_;

  public:
    engine::Event<std::shared_ptr<RoomList>>& OnRoomGameInfoCheckFinished = state_->onFinished;
};
