#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A room's own settings; its properties and members are rows of their own.
struct RoomRow {
    std::string name;
    int32_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    std::vector<std::string> lobbyKeys;
    std::string passwordHash;  // empty for a public room
    int32_t masterActor = 0;   // 0: the lowest active actor
    int32_t nextActor = 1;
    bool operator==(const RoomRow&) const = default;
};

struct ActorRow {
    int32_t nr = 0;
    std::string userId;
    std::string nickname;
    bool inactive = false;
    bool operator==(const ActorRow&) const = default;
};

// Property values are kept as encoded wire values, so the store never interprets them.
using PropertyRows = std::map<std::string, std::string>;

struct StoredRoom {
    RoomRow room;
    PropertyRows props;
    std::vector<ActorRow> actors;  // by actor number
    std::map<int32_t, PropertyRows> actorProps;
};

struct StoreOp {
    enum class Kind {
        PutRoom,
        DeleteRoom,
        PutProp,
        DeleteProp,
        PutActor,
        DeleteActor,
        PutActorProp,
        DeleteActorProp
    };
    Kind kind = Kind::PutRoom;
    std::string roomName;
    RoomRow room;    // PutRoom
    ActorRow actor;  // PutActor
    int32_t actorNr = 0;
    std::string key;
    std::string value;

    static StoreOp PutRoom(const RoomRow& r) {
        StoreOp op;
        op.kind = Kind::PutRoom;
        op.roomName = r.name;
        op.room = r;
        return op;
    }
    static StoreOp DeleteRoom(std::string name) {
        StoreOp op;
        op.kind = Kind::DeleteRoom;
        op.roomName = std::move(name);
        return op;
    }
    static StoreOp PutProp(std::string room, std::string key, std::string value) {
        StoreOp op;
        op.kind = Kind::PutProp;
        op.roomName = std::move(room);
        op.key = std::move(key);
        op.value = std::move(value);
        return op;
    }
    static StoreOp DeleteProp(std::string room, std::string key) {
        StoreOp op;
        op.kind = Kind::DeleteProp;
        op.roomName = std::move(room);
        op.key = std::move(key);
        return op;
    }
    static StoreOp PutActor(std::string room, const ActorRow& a) {
        StoreOp op;
        op.kind = Kind::PutActor;
        op.roomName = std::move(room);
        op.actor = a;
        op.actorNr = a.nr;
        return op;
    }
    static StoreOp DeleteActor(std::string room, int32_t nr) {
        StoreOp op;
        op.kind = Kind::DeleteActor;
        op.roomName = std::move(room);
        op.actorNr = nr;
        return op;
    }
    static StoreOp PutActorProp(std::string room, int32_t nr, std::string key, std::string value) {
        StoreOp op = PutProp(std::move(room), std::move(key), std::move(value));
        op.kind = Kind::PutActorProp;
        op.actorNr = nr;
        return op;
    }
    static StoreOp DeleteActorProp(std::string room, int32_t nr, std::string key) {
        StoreOp op = DeleteProp(std::move(room), std::move(key));
        op.kind = Kind::DeleteActorProp;
        op.actorNr = nr;
        return op;
    }
};

// The server's durable state. Every call may throw StoreError; Apply is one transaction, all or nothing.
// Used from one thread at a time.
class Store {
  public:
    virtual ~Store() = default;
    // Brings the schema up to the newest numbered migration; returns the version reached.
    virtual int Migrate() = 0;
    virtual int SchemaVersion() = 0;
    virtual void Apply(const std::vector<StoreOp>& ops) = 0;
    virtual std::optional<StoredRoom> LoadRoom(const std::string& name) = 0;
    // Every room with its members; of the properties only the room's lobby-listed keys.
    virtual std::vector<StoredRoom> ListRooms() = 0;
};

// The database file "gameserver.sqlite" in the data folder (or the file given).
std::unique_ptr<Store> OpenSqliteStore(const std::string& file);
// A PostgreSQL connection string; empty takes the libpq environment (PGHOST, PGDATABASE, ...).
std::unique_ptr<Store> OpenPostgresStore(const std::string& connection);

// The numbered schema steps, one text per dialect.
struct Migration {
    int version;
    const char* sqlite;
    const char* postgres;
};
const std::vector<Migration>& Migrations();

// Lobby keys travel through the store as one text: "\x1f"-separated.
std::string JoinKeys(const std::vector<std::string>& keys);
std::vector<std::string> SplitKeys(const std::string& text);

}  // namespace server
