/*
 * Keeps rooms, their properties, actors and actor properties in PostgreSQL through libpqxx.
 * Migrate has to run first: it brings the schema up to date and then prepares the named statements
 * that the reads and writes use. Apply writes a list of changes in one transaction, while LoadRoom
 * and ListRooms rebuild rooms from several queries inside a read transaction. Every public
 * operation turns library exceptions into StoreError, so callers handle one error type.
 */
#include <pqxx/pqxx>
#include <set>

#include "server/Store.h"

namespace server {

namespace {

// Passes the bytes with their length as a binary parameter, so zero bytes in a value survive; a
// plain string would be sent as text.
pqxx::binarystring Blob(const std::string& bytes) {
    return pqxx::binarystring(bytes.data(), bytes.size());
}

// All work shares one connection, and libpqxx allows one open transaction on it at a time. Each
// method therefore opens its own and must end it before calling another method that does the same.
class PostgresStore final : public Store {
    // Runs f and returns its result. StoreError passes through unchanged because guarded calls
    // nest: Migrate calls SchemaVersion, and the prefix would otherwise be added twice.
    template <class F>
    static auto Guard(F&& f) -> decltype(f()) {
        try {
            return f();
        } catch (const StoreError&) {
            throw;
        } catch (const std::exception& e) {
            throw StoreError(std::string("postgresql: ") + e.what());
        }
    }

  public:
    // The try covers the initializer list, where the connection is made; a try inside the body
    // would come too late to catch a failed connection.
    explicit PostgresStore(const std::string& connection) try : conn_(connection) {
    } catch (const std::exception& e) {
        throw StoreError(std::string("postgresql: ") + e.what());
    }

    int Migrate() override {
        return Guard([&] {
            {
                // The inner block destroys this transaction before SchemaVersion opens its own on
                // the same connection.
                pqxx::work w(conn_);
                w.exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY)");
                w.commit();
            }
            int current = SchemaVersion();
            for (const Migration& m : Migrations()) {
                // A first check without the lock, so a database that is up to date starts without
                // waiting for other servers.
                if (m.version <= current) continue;
                pqxx::work w(conn_);
                // Several servers may start at once on one database: one migrates, the others wait.
                w.exec("LOCK TABLE schema_migrations IN EXCLUSIVE MODE");
                // Read again under the lock, since another server may have finished this step
                // meanwhile. If two start at version 3, the first applies 4 while the second
                // waits, then reads 4 and skips the script.
                const int now =
                    w.exec1("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")[0].as<int>();
                if (now < m.version) {
                    // PostgreSQL can roll back schema changes, so the script and its version row
                    // take effect together or not at all. The lock is held until the commit.
                    w.exec(m.postgres);
                    w.exec_params("INSERT INTO schema_migrations (version) VALUES ($1)", m.version);
                }
                w.commit();
                current = m.version;
            }
            // Comes after the steps because the statements name tables and columns that must
            // already exist.
            Prepare();
            return current;
        });
    }

    // Gives 0 when no step is recorded. The version table itself must exist, which Migrate ensures
    // before calling this.
    int SchemaVersion() override {
        return Guard([&] {
            pqxx::read_transaction r(conn_);
            return r.exec1("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")[0].as<int>();
        });
    }

    // All or nothing: if one change throws, the transaction is dropped without a commit and none
    // is kept. Order matters because of the foreign keys: a new room must come before its
    // properties and actors, and an actor before its own properties.
    void Apply(const std::vector<StoreOp>& ops) override {
        Guard([&] {
            pqxx::work w(conn_);
            for (const StoreOp& op : ops) ApplyOne(w, op);
            w.commit();
            return 0;
        });
    }

    // An unknown name gives nullopt, while a database failure throws. Unlike ListRooms, this loads
    // all properties, including those of the actors.
    std::optional<StoredRoom> LoadRoom(const std::string& name) override {
        return Guard([&]() -> std::optional<StoredRoom> {
            pqxx::read_transaction r(conn_);
            pqxx::result rooms = r.exec_prepared("room", name);
            if (rooms.empty()) return std::nullopt;
            StoredRoom out{ReadRoom(rooms[0]), {}, {}, {}};
            ReadMembers(r, out, false);
            return out;
        });
    }

    // Runs one query for the rooms and two more for each room, so 10 rooms take 21 queries. Only
    // properties named in a room's lobby keys are kept, and actor properties stay empty.
    std::vector<StoredRoom> ListRooms() override {
        return Guard([&] {
            pqxx::read_transaction r(conn_);
            std::vector<StoredRoom> out;
            for (const auto& row : r.exec_prepared("rooms"))
                out.push_back(StoredRoom{ReadRoom(row), {}, {}, {}});
            for (StoredRoom& s : out) ReadMembers(r, s, true);
            return out;
        });
    }

  private:
    void Prepare() {
        // A statement name can be prepared only once per connection, so a second Migrate must not
        // repeat this.
        if (prepared_) return;
        prepared_ = true;
        // The order of these columns is what ReadRoom indexes as 0 to 7; change both together.
        const char* roomCols =
            "name, max_players, is_open, is_visible, lobby_keys, password_hash, master_actor, next_actor";
        conn_.prepare("room", std::string("SELECT ") + roomCols + " FROM rooms WHERE name = $1");
        conn_.prepare("rooms", std::string("SELECT ") + roomCols + " FROM rooms ORDER BY name");
        conn_.prepare("props", "SELECT key, value FROM room_props WHERE room = $1 ORDER BY key");
        conn_.prepare("actors",
                      "SELECT nr, user_id, nickname, inactive FROM actors WHERE room = $1 ORDER BY nr");
        conn_.prepare("actor_props",
                      "SELECT nr, key, value FROM actor_props WHERE room = $1 ORDER BY nr, key");
        // The upsert changes an existing row in place. Deleting and inserting it again would
        // cascade and remove the room's properties and actors.
        conn_.prepare(
            "put_room",
            "INSERT INTO rooms (name, max_players, is_open, is_visible, lobby_keys, password_hash, "
            "master_actor, next_actor) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT (name) DO "
            "UPDATE SET max_players = $2, is_open = $3, is_visible = $4, lobby_keys = $5, "
            "password_hash = $6, master_actor = $7, next_actor = $8");
        // The cascades in the schema remove everything else stored for the room.
        conn_.prepare("delete_room", "DELETE FROM rooms WHERE name = $1");
        conn_.prepare("put_prop",
                      "INSERT INTO room_props (room, key, value) VALUES ($1, $2, $3) "
                      "ON CONFLICT (room, key) DO UPDATE SET value = $3");
        conn_.prepare("delete_prop", "DELETE FROM room_props WHERE room = $1 AND key = $2");
        conn_.prepare(
            "put_actor",
            "INSERT INTO actors (room, nr, user_id, nickname, inactive) VALUES ($1, $2, $3, $4, $5) "
            "ON CONFLICT (room, nr) DO UPDATE SET user_id = $3, nickname = $4, inactive = $5");
        conn_.prepare("delete_actor", "DELETE FROM actors WHERE room = $1 AND nr = $2");
        conn_.prepare("put_actor_prop",
                      "INSERT INTO actor_props (room, nr, key, value) VALUES ($1, $2, $3, $4) "
                      "ON CONFLICT (room, nr, key) DO UPDATE SET value = $4");
        conn_.prepare("delete_actor_prop",
                      "DELETE FROM actor_props WHERE room = $1 AND nr = $2 AND key = $3");
    }

    static RoomRow ReadRoom(const pqxx::row& row) {
        RoomRow r;
        r.name = row[0].as<std::string>();
        r.maxPlayers = row[1].as<int32_t>();
        r.open = row[2].as<bool>();
        r.visible = row[3].as<bool>();
        r.lobbyKeys = SplitKeys(row[4].as<std::string>());
        r.passwordHash = row[5].as<std::string>();
        r.masterActor = row[6].as<int32_t>();
        r.nextActor = row[7].as<int32_t>();
        return r;
    }

    // Needs out.room filled in already, since its name selects the rows and its lobby keys drive
    // the filter. With listedOnly and lobby keys {"map"}, stored properties "map" and "seed" yield
    // only "map".
    static void ReadMembers(pqxx::transaction_base& t, StoredRoom& out, bool listedOnly) {
        const std::set<std::string> listed(out.room.lobbyKeys.begin(), out.room.lobbyKeys.end());
        for (const auto& row : t.exec_prepared("props", out.room.name)) {
            std::string k = row[0].as<std::string>();
            if (listedOnly && !listed.count(k)) continue;
            // The server returns BYTEA in an escaped text form; binarystring turns it back into
            // the raw bytes that Blob stored.
            out.props[k] = pqxx::binarystring(row[1]).str();
        }
        for (const auto& row : t.exec_prepared("actors", out.room.name))
            out.actors.push_back(ActorRow{row[0].as<int32_t>(), row[1].as<std::string>(),
                                          row[2].as<std::string>(), row[3].as<bool>()});
        if (listedOnly) return;
        for (const auto& row : t.exec_prepared("actor_props", out.room.name))
            out.actorProps[row[0].as<int32_t>()][row[1].as<std::string>()] = pqxx::binarystring(row[2]).str();
    }

    // Which fields count depends on the kind: PutRoom takes the name from op.room and the others
    // from op.roomName; PutActor takes the number from op.actor.nr and the other actor kinds from
    // op.actorNr. Deleting a row that does not exist is not an error.
    static void ApplyOne(pqxx::work& w, const StoreOp& op) {
        using K = StoreOp::Kind;
        switch (op.kind) {
            case K::PutRoom:
                w.exec_prepared("put_room", op.room.name, op.room.maxPlayers, op.room.open, op.room.visible,
                                JoinKeys(op.room.lobbyKeys), op.room.passwordHash, op.room.masterActor,
                                op.room.nextActor);
                break;
            case K::DeleteRoom:
                w.exec_prepared("delete_room", op.roomName);
                break;
            case K::PutProp:
                w.exec_prepared("put_prop", op.roomName, op.key, Blob(op.value));
                break;
            case K::DeleteProp:
                w.exec_prepared("delete_prop", op.roomName, op.key);
                break;
            case K::PutActor:
                w.exec_prepared("put_actor", op.roomName, op.actor.nr, op.actor.userId, op.actor.nickname,
                                op.actor.inactive);
                break;
            case K::DeleteActor:
                // The actor's properties go with it through the foreign key on room and number.
                w.exec_prepared("delete_actor", op.roomName, op.actorNr);
                break;
            case K::PutActorProp:
                w.exec_prepared("put_actor_prop", op.roomName, op.actorNr, op.key, Blob(op.value));
                break;
            case K::DeleteActorProp:
                w.exec_prepared("delete_actor_prop", op.roomName, op.actorNr, op.key);
                break;
        }
    }

    pqxx::connection conn_;
    bool prepared_ = false;
};

}  // namespace

// Connects at once and throws StoreError if that fails. It does not touch the schema, so the
// caller must run Migrate before loading or applying anything.
std::unique_ptr<Store> OpenPostgresStore(const std::string& connection) {
    return std::make_unique<PostgresStore>(connection);
}

}  // namespace server
