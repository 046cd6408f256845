/*
 * Keeps a reduced copy of each game room and a record per user, and answers the clients' named web
 * calls from the two. Joins, leaves, forwarded writes and forwarded events keep rooms_ current;
 * Call reads it to decide who is a member and what a game list shows. A room comes into being with
 * its first MemberJoined, and leaves, writes and events for an unknown room are dropped. Users are
 * added by joining or by calling, and invitations, notifications and hidden games hang on them.
 * Each path through Call ends in one reply. Nothing here takes a lock, so calls must not overlap.
 */
#include "server/GameWebService.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "platform/wire/Codes.h"
#include "server/ServerLog.h"

namespace server {

using wire::Table;
using wire::Value;
namespace rc = wire::rc;

namespace {

constexpr int64_t kGameClockEpochMs = 1451606400000;  // 2016-01-01 00:00 UTC
constexpr uint8_t kGameStartsEvent = 10;

// The room properties a game-list record carries; the saved game and the chat stay with the room.
bool Mirrored(const std::string& key) {
    // MirrorProps drops whatever this function refuses, so a property that GameRecord or GameList
    // is to read must be admitted here first.
    static const std::set<std::string> plain{"n",   "m", "vgt", "vtgs", "vme", "sg",  "stt", "csa", "p",
                                             "aic", "t", "tn",  "ge",   "gp",  "grn", "gar", "glm", "ha"};
    if (plain.count(key)) return true;
    // The turn order entries and the restart flags: a prefix and a decimal number.
    for (const char* prefix : {"t", "tn", "ha", "arr"}) {
        const std::string p(prefix);
        // At least one digit has to follow: "t3" and "arr12" pass, a bare "arr" does not. "tn5"
        // fails under the prefix "t", because of the n, and passes under "tn".
        if (key.size() > p.size() && key.compare(0, p.size(), p) == 0 &&
            std::all_of(key.begin() + static_cast<long>(p.size()), key.end(),
                        [](char c) { return c >= '0' && c <= '9'; }))
            return true;
    }
    return false;
}

// The pointer leads into the table and is good only as long as that entry stays in place.
const Value* Find(const Table& t, const std::string& key) {
    auto it = t.find(wire::Key(key));
    return it == t.end() ? nullptr : &it->second;
}

template <class T>
std::optional<T> Typed(const Table& t, const std::string& key) {
    // A missing key and a value of another type both come out as nullopt; callers cannot tell them
    // apart.
    const Value* v = Find(t, key);
    if (const T* x = v ? v->Get<T>() : nullptr) return *x;
    return std::nullopt;
}

// A text parameter of a call: present, a text, and not longer than the limit.
std::optional<std::string> Text(const Value& params, const char* key, size_t maxLength) {
    const Table* t = params.Get<Table>();
    if (!t) return std::nullopt;
    auto s = Typed<std::string>(*t, key);
    // The limit counts bytes, not characters. An empty text passes, so calls that need a non-empty
    // one test for it themselves.
    if (!s || s->size() > maxLength) return std::nullopt;
    return s;
}

// Decimal text without sign, as the client writes numbers into text parameters; "-1" is allowed.
std::optional<int64_t> DecimalText(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        i = 1;
    }
    // A lone "-" stops here for want of digits. Eighteen digits at most keep v below 10^18, so the
    // multiplication in the loop cannot overflow an int64_t.
    if (i >= text.size() || text.size() - i > 18) return std::nullopt;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        v = v * 10 + (text[i] - '0');
    }
    return negative ? -v : v;
}

// Room "lobby" and type 3 give "lobby_3". This text is the identity of a notification:
// AddNotification replaces by it, GetNotifications hands it out as the key and
// SetReadNotifications matches against it, so all three must build it here.
std::string EntryId(const std::string& room, int32_t type) {
    return room + "_" + std::to_string(type);
}

}  // namespace

GameWebService::GameWebService(std::function<int64_t()> nowMs) : nowMs_(std::move(nowMs)) {
    // A clock passed in should count on the same scale as GameClockNowMs, since Call caps the chat
    // times sent by clients with it.
    if (!nowMs_) nowMs_ = &GameWebService::GameClockNowMs;
}

int64_t GameWebService::GameClockNowMs() {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    return now - kGameClockEpochMs;
}

// Members who are away but kept their seat are found too. actor is written only on a match, so
// callers set it beforehand.
const GameWebService::Member* GameWebService::MemberOf(const GameRoom& room, const std::string& userId,
                                                       int32_t* actor) const {
    for (const auto& [nr, m] : room.members)
        if (m.userId == userId) {
            if (actor) *actor = nr;
            return &m;
        }
    return nullptr;
}

void GameWebService::MirrorProps(GameRoom& room, const Table& props) {
    // This merges: keys absent from props keep their old value, and a null value is what removes
    // one.
    for (const auto& [k, v] : props) {
        const std::string* key = std::get_if<std::string>(&k);
        if (!key || !Mirrored(*key)) continue;
        if (v.IsNull())
            room.props.erase(k);
        else
            room.props[k] = v;
    }
}

void GameWebService::MemberJoined(const std::string& roomName, int32_t actor, const std::string& userId,
                                  const std::string& nickname, int32_t maxPlayers, const Table& roomProps) {
    // Creates the room on its first join and finds it again on later ones.
    GameRoom& room = rooms_[roomName];
    room.maxPlayers = maxPlayers;
    MirrorProps(room, roomProps);
    // started is only ever switched on. A later "gp" of 0 leaves the game started and so out of
    // the open list.
    if (auto gp = Typed<int32_t>(room.props, "gp"); gp && *gp != 0) room.started = true;
    // A player coming back under the same actor number replaces the old entry and is active again.
    room.members[actor] = Member{userId, nickname, true};
    User& user = users_[userId];
    user.displayName = nickname;
    // Joining again brings a game the user had deleted from the saved list back into it.
    user.hiddenSaved.erase(roomName);
    // Joining answers an invitation to that room.
    user.invitations.erase(roomName);
}

void GameWebService::MemberLeft(const std::string& roomName, int32_t actor, bool forGood) {
    auto it = rooms_.find(roomName);
    if (it == rooms_.end()) return;
    GameRoom& room = it->second;
    auto m = room.members.find(actor);
    if (m == room.members.end()) return;
    // A player who may return keeps the entry, so the seat still counts as taken and the game
    // stays in that player's saved list.
    if (!forGood) {
        m->second.active = false;
        return;
    }
    // Whoever abandons a started game is out of it for the players who stay.
    if (room.started && std::find(room.kicked.begin(), room.kicked.end(), actor) == room.kicked.end())
        room.kicked.push_back(actor);
    // Leaving for good before the start only frees the seat; the actor number goes into kicked
    // only once the game has started.
    room.members.erase(m);
}

void GameWebService::RoomRemoved(const std::string& roomName) {
    // Users are not touched: their invitations, notifications and hidden marks may go on naming a
    // room that is gone, and readers of those lists have to cope with that.
    rooms_.erase(roomName);
}

void GameWebService::ForwardedWrite(const std::string& roomName, int32_t, int32_t target,
                                    const Table& props) {
    if (target != 0) return;  // actor properties are not the web service's
    auto it = rooms_.find(roomName);
    if (it == rooms_.end()) return;
    MirrorProps(it->second, props);
    // The same rule as in MemberJoined, for a "gp" that arrives while the room is running.
    if (auto gp = Typed<int32_t>(it->second.props, "gp"); gp && *gp != 0) it->second.started = true;
}

void GameWebService::ForwardedEvent(const std::string& roomName, int32_t, uint8_t code, const Value&) {
    // A second way to mark the start, independent of "gp"; whichever comes first closes the game
    // to new invitations.
    if (code != kGameStartsEvent) return;
    auto it = rooms_.find(roomName);
    if (it != rooms_.end()) it->second.started = true;
}

// Properties the room does not have are left out of the record rather than sent as null. actor
// means something only when member is true.
Table GameWebService::GameRecord(const GameRoom& room, int32_t actor, bool member) const {
    Table rec;
    for (const char* key : {"n", "m", "vgt", "vtgs", "vme", "p", "csa", "stt", "sg", "t", "tn", "gp", "ge",
                            "gar", "grn", "glm"})
        if (const Value* v = Find(room.props, key)) rec[wire::Key(std::string(key))] = *v;
    // The turn order entries, gathered into one table as the lists carry them.
    if (auto count = Typed<int32_t>(room.props, "ha"); count && *count > 0 && *count <= 5) {
        // A count of 2 gives a table with "ha" = 2 and, where the room has them, "t0", "ha0", "t1"
        // and "ha1". The record then carries this table under "ha" in place of the plain number.
        Table ha{{wire::Key(std::string("ha")), Value(*count)}};
        for (int32_t i = 0; i < *count; ++i) {
            const std::string n = std::to_string(i);
            if (auto t = Typed<int32_t>(room.props, "t" + n)) ha[wire::Key("t" + n)] = Value(*t);
            // Entries stored as 32 bits are widened, so the "ha" entries reach the client as
            // 64-bit values either way.
            if (auto o = Typed<int32_t>(room.props, "ha" + n)) ha[wire::Key("ha" + n)] = Value(int64_t{*o});
            if (auto o = Typed<int64_t>(room.props, "ha" + n)) ha[wire::Key("ha" + n)] = Value(*o);
        }
        rec[wire::Key(std::string("ha"))] = Value(std::move(ha));
    }
    if (member) {
        rec[wire::Key(std::string("ActorNr"))] = Value(actor);
        // The restart flag is kept per actor but sent without the number: for actor 3, "arr3"
        // becomes "arr".
        if (auto arr = Typed<bool>(room.props, "arr" + std::to_string(actor)))
            rec[wire::Key(std::string("arr"))] = Value(*arr);
    }
    // Counts members who are away as well, since they hold their seats.
    rec[wire::Key(std::string("ac"))] = Value(static_cast<int32_t>(room.members.size()));
    rec[wire::Key(std::string("mp"))] = Value(room.maxPlayers);
    return rec;
}

Table GameWebService::GameList(const std::string& userId, bool open) const {
    Table list;
    auto u = users_.find(userId);
    for (const auto& [name, room] : rooms_) {
        int32_t actor = 0;
        const bool member = MemberOf(room, userId, &actor) != nullptr;
        // The two lists are hidden separately, so a game removed from the open list can still show
        // among the saved ones.
        if (u != users_.end() && (open ? u->second.hiddenOpen : u->second.hiddenSaved).count(name)) continue;
        if (open) {
            // Open for others: not begun, a seat free, and not the caller's own game.
            const int32_t ai = Typed<int32_t>(room.props, "aic").value_or(0);
            // Computer players take seats too: with maxPlayers 4, two members and "aic" 2, the sum
            // is 4 and the game is not offered.
            if (member || room.started || static_cast<int32_t>(room.members.size()) + ai >= room.maxPlayers)
                continue;
        } else if (!member) {
            continue;
        }
        list[wire::Key(name)] = Value(GameRecord(room, actor, member));
    }
    return list;
}

void GameWebService::AddNotification(User& user, Notification n) {
    const std::string id = EntryId(n.room, n.type);
    auto& list = user.notifications;
    // A repeat for the same room and type replaces the earlier entry and moves to the end, so a
    // second invitation to a room does not pile up beside the first.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Notification& o) { return EntryId(o.room, o.type) == id; }),
               list.end());
    list.push_back(std::move(n));
    // New entries go to the back, so the front is the oldest. One is added per call, so dropping
    // one is enough to keep the limit.
    if (list.size() > MaxNotificationsPerUser) list.erase(list.begin());
}

void GameWebService::Call(const std::string& userId, const std::string& name, const Value& params,
                          Reply reply) {
    const int64_t now = nowMs_();
    const auto ok = [&](Value result = Value()) { reply(rc::Ok, {}, std::move(result)); };
    const auto refuse = [&](const std::string& why) { reply(rc::InvalidArgument, why, Value()); };
    // This has to come before the lookup below, which would otherwise make a user with an empty
    // id.
    if (userId.empty()) return reply(rc::NotAllowedInState, "not signed in", Value());
    // The first call of any kind creates the user, and from then on InviteToRoom can reach that
    // id.
    User& user = users_[userId];

    if (name == "GetGameList") return ok(GameList(userId, false));
    if (name == "GetOpenGameList") return ok(GameList(userId, true));
    if (name == "GetInvitations") {
        Table out;
        for (const auto& [room, inv] : user.invitations) {
            // Invitations outlive their room, because RoomRemoved does not look at users; here
            // they are skipped, not erased.
            if (!rooms_.count(room)) continue;
            out[wire::Key(room)] =
                Value(Table{{wire::Key(std::string("isid")), Value(inv.senderId)},
                            {wire::Key(std::string("isn")), Value(inv.senderDisplayName)}});
        }
        return ok(std::move(out));
    }
    if (name == "SaveUserToLastUsers") {
        // GetLastUsers sorts by this time. It is set nowhere else, so playing or making other
        // calls does not move it.
        user.lastSeen = now;
        return ok();
    }
    if (name == "GetGameDetails" || name == "DeleteGame" || name == "DeleteGameFromUserGamesList" ||
        name == "DeleteGameFromOpenGamesList" || name == "GetKickedActorsInGame") {
        auto gameId = Text(params, "GameId", MaxTextLength);
        if (!gameId || gameId->empty()) return refuse("GameId missing");
        auto it = rooms_.find(*gameId);
        const Value idReply(Table{{wire::Key(std::string("GameId")), Value(*gameId)}});
        // Deleting only hides the game from the caller; the room and the membership stay. The
        // three deletions are answered before the check that the room exists, so an entry for a
        // vanished game can still be cleared.
        if (name == "DeleteGame") {
            user.hiddenSaved.insert(*gameId);
            user.hiddenOpen.insert(*gameId);
            return ok(idReply);
        }
        if (name == "DeleteGameFromUserGamesList") {
            user.hiddenSaved.insert(*gameId);
            return ok(idReply);
        }
        if (name == "DeleteGameFromOpenGamesList") {
            user.hiddenOpen.insert(*gameId);
            return ok(idReply);
        }
        if (it == rooms_.end()) return reply(rc::GameDoesNotExist, "no such game", Value());
        int32_t actor = 0;
        const bool member = MemberOf(it->second, userId, &actor) != nullptr;
        // Open to non-members as well, who get the record without "ActorNr" and "arr".
        if (name == "GetGameDetails") return ok(GameRecord(it->second, actor, member));
        if (!member) return reply(rc::InvalidOperation, "not a member of that game", Value());
        Table kicked;
        // The keys are positions "0", "1" and so on, in the order the players dropped out; the
        // values are their actor numbers.
        for (size_t i = 0; i < it->second.kicked.size(); ++i)
            kicked[wire::Key(std::to_string(i))] = Value(it->second.kicked[i]);
        return ok(std::move(kicked));
    }
    if (name == "SendNotif") {
        auto gameId = Text(params, "GameId", MaxTextLength);
        auto actorText = Text(params, "ActorNr", 12);
        auto typeText = Text(params, "NotType", 12);
        if (!gameId || !actorText || !typeText) return refuse("GameId, ActorNr and NotType needed");
        const auto target = DecimalText(*actorText);
        const auto type = DecimalText(*typeText);
        // The range is checked on the 64-bit number, so the narrowing to int32_t further down
        // cannot change the type.
        if (!target || !type || *type < MinPushType || *type > MaxPushType)
            return refuse("bad ActorNr or NotType");
        auto it = rooms_.find(*gameId);
        if (it == rooms_.end()) return reply(rc::GameDoesNotExist, "no such game", Value());
        if (!MemberOf(it->second, userId))
            return reply(rc::InvalidOperation, "not a member of that game", Value());
        auto m = it->second.members.find(static_cast<int32_t>(*target));
        // An empty seat or a member without an account is no error: the call succeeds and says
        // that nothing was stored.
        if (m == it->second.members.end() || m->second.userId.empty())
            return ok(Table{{wire::Key(std::string("Result")),
                             Value(Table{{wire::Key(std::string("Stored")), Value(false)}})}});
        Notification n;
        n.room = *gameId;
        n.roomDisplayName = Typed<std::string>(it->second.props, "n").value_or("");
        n.type = static_cast<int32_t>(*type);
        n.originTime = now;
        // This server has no push channel of its own: the notification is kept, not pushed.
        n.sent = false;
        // The sender's name is left empty for this kind, and GetNotifications then omits "isn".
        AddNotification(users_[m->second.userId], std::move(n));
        return ok(Table{{wire::Key(std::string("Result")),
                         Value(Table{{wire::Key(std::string("Stored")), Value(true)},
                                     {wire::Key(std::string("Pushed")), Value(false)}})}});
    }
    if (name == "InviteToRoom") {
        auto gameId = Text(params, "GameId", MaxTextLength);
        auto senderName = Text(params, "isn", MaxTextLength);
        auto invited = Text(params, "ptiid", MaxTextLength);
        if (!gameId || !senderName || !invited || invited->empty())
            return refuse("GameId, isn and ptiid needed");
        // The answer is keyed by the invited id, so the caller can match it to the player asked
        // for.
        const auto delivered = [&](bool yes) { return Value(Table{{wire::Key(*invited), Value(yes)}}); };
        auto it = rooms_.find(*gameId);
        // Only a member may invite, only before the start, and neither themselves nor someone
        // already in the room. All these cases get the same successful reply with false, which
        // does not tell the caller which one applied.
        if (it == rooms_.end() || !MemberOf(it->second, userId) || it->second.started ||
            MemberOf(it->second, *invited) || *invited == userId)
            return ok(delivered(false));
        // Only an account the service has seen can be reached; made-up ids add nothing.
        auto invitee = users_.find(*invited);
        if (invitee == users_.end()) return ok(delivered(false));
        User& to = invitee->second;
        // The limit holds for new rooms only. With a full list, another invitation to a room
        // already on it still goes through and replaces the sender.
        if (!to.invitations.count(*gameId) && to.invitations.size() >= MaxInvitationsPerUser)
            return ok(delivered(false));
        to.invitations[*gameId] = Invitation{userId, *senderName};
        Notification n;
        n.room = *gameId;
        n.roomDisplayName = Typed<std::string>(it->second.props, "n").value_or("");
        n.type = InvitePushType;
        n.originTime = now;
        n.senderDisplayName = *senderName;
        AddNotification(to, std::move(n));
        return ok(delivered(true));
    }
    if (name == "RejectInvitation") {
        auto gameId = Text(params, "GameId", MaxTextLength);
        if (!gameId || gameId->empty()) return refuse("GameId missing");
        // Erasing an absent entry does nothing, so rejecting twice succeeds. The notification of
        // the invitation stays in its list.
        user.invitations.erase(*gameId);
        return ok();
    }
    if (name == "SetEmailNewsEnabled") {
        auto flag = Text(params, "EmailNewsEnabled", 8);
        // The spelling is exact: "true" in lower case is refused, and the setting stays as it was.
        if (!flag || (*flag != "True" && *flag != "False"))
            return refuse("EmailNewsEnabled is True or False");
        user.emailNews = *flag == "True";
        return ok();
    }
    if (name == "ArchieveGlobalChatMessage") {
        auto sender = Text(params, "n", MaxTextLength);
        auto message = Text(params, "m", MaxChatMessageLength);
        auto timeText = Text(params, "t", 20);
        const auto time = timeText ? DecimalText(*timeText) : std::nullopt;
        // DecimalText lets a minus sign through, so the sign is tested here. With our clock at
        // 1000 and that key taken, a message stamped 5000 is capped to 1000 and then stored under
        // 1001.
        if (!sender || !message || !time || *time < 0) return refuse("n, m and t needed");
        // Two messages of the same millisecond both stay: the later one moves on by a millisecond.
        // A sender's clock ahead of ours would keep its message the newest for good.
        int64_t key = std::min(*time, now);
        while (chat_.count(key)) ++key;
        // The sender is the caller, whatever "u" claims.
        chat_[key] = ChatEntry{*sender, *message, userId};
        while (chat_.size() > ChatArchiveSize) chat_.erase(chat_.begin());
        return ok();
    }
    if (name == "GetGlobalChatHistory") {
        // Each message is keyed by its stored time as decimal text. The account id kept with it is
        // not sent.
        Table out;
        for (const auto& [time, e] : chat_)
            out[wire::Key(std::to_string(time))] =
                Value(Table{{wire::Key(std::string("n")), Value(e.name)},
                            {wire::Key(std::string("m")), Value(e.message)}});
        return ok(std::move(out));
    }
    if (name == "GetLastUsers") {
        // The players the caller shares a game with, by when they were last seen.
        std::map<std::string, int64_t> seen;
        for (const auto& [roomName, room] : rooms_) {
            if (!MemberOf(room, userId)) continue;
            for (const auto& [nr, m] : room.members) {
                // Members without an account and the caller are left out. Since seen is keyed by
                // id, someone met in several games appears once.
                if (m.userId.empty() || m.userId == userId) continue;
                auto other = users_.find(m.userId);
                seen[m.userId] = other == users_.end() ? 0 : other->second.lastSeen;
            }
        }
        // The map delivers the ids in order and the stable sort keeps that order among equal
        // times, so the same data always gives the same selection.
        std::vector<std::pair<std::string, int64_t>> order(seen.begin(), seen.end());
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        // Cutting after the sort keeps those seen most recently; players never seen have time 0
        // and go first.
        if (order.size() > MaxRecentUsers) order.resize(MaxRecentUsers);
        Table out;
        for (const auto& [id, to] : order) {
            auto other = users_.find(id);
            const std::string display = other == users_.end() ? std::string() : other->second.displayName;
            // The nesting stands in for an account lookup's result. Only the id and the display
            // name are filled in; user name, last login and statistics are sent empty, so the
            // fields exist for a reader that expects them.
            Table title{{wire::Key(std::string("DisplayName")), Value(display)},
                        {wire::Key(std::string("LastLogin")), Value(std::string())}};
            Table account{{wire::Key(std::string("PlayFabId")), Value(id)},
                          {wire::Key(std::string("Username")), Value(std::string())},
                          {wire::Key(std::string("TitleInfo")), Value(std::move(title))}};
            Table payload{{wire::Key(std::string("AccountInfo")), Value(std::move(account))},
                          {wire::Key(std::string("PlayerStatistics")), Value(wire::Array{})}};
            out[wire::Key(id)] = Value(Table{
                {wire::Key(std::string("to")), Value(to)},
                {wire::Key(std::string("ud")),
                 Value(Table{{wire::Key(std::string("InfoResultPayload")), Value(std::move(payload))}})}});
        }
        return ok(std::move(out));
    }
    if (name == "GetNotifications") {
        Table out;
        for (const Notification& n : user.notifications) {
            Table e{{wire::Key(std::string("n")), Value(n.roomDisplayName)},
                    {wire::Key(std::string("rid")), Value(n.room)},
                    {wire::Key(std::string("nid")), Value(n.type)},
                    {wire::Key(std::string("to")), Value(n.originTime)},
                    {wire::Key(std::string("ns")), Value(n.sent)},
                    {wire::Key(std::string("nor")), Value(n.read)}};
            if (!n.senderDisplayName.empty()) e[wire::Key(std::string("isn"))] = Value(n.senderDisplayName);
            // "nid" holds just the type, which several rooms can share; this key is the id that
            // SetReadNotifications wants back.
            out[wire::Key(EntryId(n.room, n.type))] = Value(std::move(e));
        }
        return ok(std::move(out));
    }
    if (name == "SetReadNotifications") {
        const wire::Array* ids = params.Get<wire::Array>();
        // Each id is compared with the user's whole list, so the limit on the array bounds the
        // work of one call.
        if (!ids || ids->size() > MaxReadMarks) return refuse("an array of notification ids needed");
        for (const Value& v : *ids) {
            const std::string* id = v.Get<std::string>();
            if (!id) return refuse("notification ids are texts");
            // An id that matches nothing is passed over, as its notification may have been pushed
            // out by newer ones in the meantime.
            for (Notification& n : user.notifications)
                if (EntryId(n.room, n.type) == *id) n.read = true;
        }
        return ok();
    }
    // Reached only when no name matched, since each branch above returns; a new call has to do the
    // same or it would be answered twice.
    LogInfo("web call refused: unknown name");
    reply(rc::InvalidOperation, "unknown web call", Value());
}

}  // namespace server
