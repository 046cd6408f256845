/*
 * Keeps rooms, their properties and their actors in a SQLite database behind the Store interface.
 * Changes arrive as a list of StoreOps, which Apply runs through ApplyOne in one transaction;
 * reads go the other way, from table rows through ReadRoom and ReadMembers into StoredRoom. The
 * store's connection belongs to the calling thread, while a Checkpointer works on the same file
 * through a second connection and is woken by the commit hook. On a new file Migrate has to run
 * first, since opening the store creates no tables.
 */
#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "server/SqliteStatement.h"
#include "server/Store.h"

namespace server {

namespace {

using Statement = SqliteStatement;

// Checkpoints copy the log into the database file and sync it, which can take hundreds of milliseconds
// on a busy disk; on the writing thread that would hold every commit behind it. So the writer never
// checkpoints: this thread does, on a connection of its own, while commits go on.
class Checkpointer {
  public:
    static constexpr int kStartPages = 1000;   // as SQLite's own automatic checkpoint
    static constexpr int kLimitPages = 16384;  // past this the log is restarted, writers waiting briefly

    explicit Checkpointer(const std::string& file) {
        // Opened without SQLITE_OPEN_CREATE, so the store's own connection must have made the file
        // already. NOMUTEX leaves out SQLite's locking, so one thread at a time may use this
        // handle: the constructor, then Loop, then the destructor after the join.
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            // SQLite can hand back a handle even when opening fails, and it still has to be
            // closed. With db_ null, Running is false and the store leaves SQLite's automatic
            // checkpoint on.
            sqlite3_close(db_);
            db_ = nullptr;
            return;
        }
        sqlite3_busy_timeout(db_, 5000);
        thread_ = std::thread([this] { Loop(); });
    }
    ~Checkpointer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        cv_.notify_all();
        // A checkpoint under way is finished first, because Loop looks at stopping_ only when it
        // is back at its wait. If the open failed there is no thread to join.
        if (thread_.joinable()) thread_.join();
        sqlite3_close(db_);
    }
    bool Running() const { return db_ != nullptr; }
    // From the writer's commit hook.
    void LogHas(int pages) {
        // The count is the length of the whole log, not of the last commit: 999 pages pass
        // quietly, 1000 wake the thread.
        if (pages < kStartPages) return;
        {
            std::lock_guard lock(mutex_);
            wanted_ = true;
        }
        cv_.notify_one();
    }

  private:
    void Loop() {
        std::unique_lock lock(mutex_);
        while (true) {
            cv_.wait(lock, [this] { return stopping_ || wanted_; });
            if (stopping_) return;
            // Cleared before the work, so a commit that lands during the checkpoint sets it again
            // and gets another round. The mutex is then released, or the committing thread would
            // wait in LogHas for the disk.
            wanted_ = false;
            lock.unlock();
            int logPages = 0, done = 0;
            // Each pass copies what came during the last; a few passes usually catch up.
            for (int pass = 0; pass < 4; ++pass) {
                // A passive checkpoint waits for neither readers nor writers and copies what it
                // can; logPages is the log's length and done the part already copied.
                if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &done) !=
                    SQLITE_OK)
                    break;
                if (done >= logPages) break;
            }
            // With 20000 pages in the log and 15000 copied, both tests hold and the restart runs,
            // waiting up to the busy timeout. A fully copied log is skipped at any length, because
            // the next writer can start it over by itself.
            if (logPages > kLimitPages && done < logPages)
                sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, &logPages, &done);
            lock.lock();
        }
    }

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool wanted_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

class SqliteStore final : public Store {
  public:
    explicit SqliteStore(const std::string& file) {
        if (sqlite3_open_v2(file.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreError("cannot open " + file + ": " + why);
        }
        sqlite3_busy_timeout(db_, 5000);
        // WAL lets the second connection checkpoint while this one writes. With synchronous=NORMAL
        // a commit does not wait for a sync, so a power cut can lose the latest commits but leaves
        // the database consistent. Foreign keys have to be turned on for each connection.
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
        // An in-memory or unnamed database is private to its connection, so a checkpointer would
        // open a different one.
        if (file != ":memory:" && !file.empty()) {
            checkpointer_ = std::make_unique<Checkpointer>(file);
            if (checkpointer_->Running()) {
                Exec("PRAGMA wal_autocheckpoint=0;");
                sqlite3_wal_hook(
                    db_,
                    [](void* self, sqlite3*, const char*, int pages) {
                        static_cast<Checkpointer*>(self)->LogHas(pages);
                        return SQLITE_OK;
                    },
                    checkpointer_.get());
            }
        }
    }
    ~SqliteStore() override {
        // The order matters. SQLite refuses to close a connection that still has prepared
        // statements, and the hook holds a bare pointer to the checkpointer, so it is taken away
        // before that object is destroyed.
        statements_.clear();
        sqlite3_wal_hook(db_, nullptr, nullptr);
        checkpointer_.reset();
        sqlite3_close(db_);
    }

    // A migration and its version row commit together, so a failure leaves the schema at the last
    // complete step. From version 2 with steps 1 to 4, steps 3 and 4 run and 4 is returned. The
    // list has to ascend: a lower number after a higher one would be skipped.
    int Migrate() override {
        Exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY)");
        int current = SchemaVersion();
        for (const Migration& m : Migrations()) {
            if (m.version <= current) continue;
            Exec("BEGIN IMMEDIATE");
            try {
                Exec(m.sqlite);
                Prepared("INSERT INTO schema_migrations (version) VALUES (?)")
                    .Reset()
                    .Bind(1, m.version)
                    .Run();
                Exec("COMMIT");
            } catch (...) {
                Exec("ROLLBACK");
                throw;
            }
            current = m.version;
        }
        return current;
    }

    // An empty table gives 0; a missing one makes the prepare throw, which is why Migrate creates
    // it before calling this.
    int SchemaVersion() override {
        Statement st(db_, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        return st.Step() ? static_cast<int>(st.Int(0)) : 0;
    }

    void Apply(const std::vector<StoreOp>& ops) override {
        // IMMEDIATE takes the write lock at once, so a wait for another writer happens here and
        // not halfway through the ops.
        Exec("BEGIN IMMEDIATE");
        try {
            for (const StoreOp& op : ops) ApplyOne(op);
            Exec("COMMIT");
        } catch (...) {
            // Called directly and not through Exec, so a failing rollback cannot replace the error
            // being rethrown.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    std::optional<StoredRoom> LoadRoom(const std::string& name) override {
        Statement& st = Prepared(
            "SELECT name, max_players, is_open, is_visible, lobby_keys, password_hash, master_actor, "
            "next_actor "
            "FROM rooms WHERE name = ?");
        st.Reset().Bind(1, name);
        if (!st.Step()) return std::nullopt;
        StoredRoom out;
        out.room = ReadRoom(st);
        // The statement is still standing on its row. Resetting it ends the read, which would
        // otherwise keep the log from being restarted.
        st.Reset();
        ReadMembers(out, false);
        return out;
    }

    // Collects the rooms first, then runs two queries for each, so ten rooms take 21. The
    // actorProps of the results stay empty.
    std::vector<StoredRoom> ListRooms() override {
        std::vector<StoredRoom> out;
        {
            Statement st(
                db_,
                "SELECT name, max_players, is_open, is_visible, lobby_keys, password_hash, master_actor, "
                "next_actor FROM rooms ORDER BY name");
            while (st.Step()) out.push_back(StoredRoom{ReadRoom(st), {}, {}, {}});
        }
        for (StoredRoom& r : out) ReadMembers(r, true);
        return out;
    }

  private:
    // Columns are read by position, so the SELECT lists in LoadRoom and ListRooms must both keep
    // this order.
    static RoomRow ReadRoom(Statement& st) {
        RoomRow r;
        r.name = st.Text(0);
        r.maxPlayers = static_cast<int32_t>(st.Int(1));
        r.open = st.Int(2) != 0;
        r.visible = st.Int(3) != 0;
        r.lobbyKeys = SplitKeys(st.Text(4));
        r.passwordHash = st.Text(5);
        r.masterActor = static_cast<int32_t>(st.Int(6));
        r.nextActor = static_cast<int32_t>(st.Int(7));
        return r;
    }

    // Needs out.room filled in, as it supplies the name and the lobby keys. With listedOnly, a
    // room whose lobby key is "map" keeps the property "map" and drops "score", and actor
    // properties are not read.
    void ReadMembers(StoredRoom& out, bool listedOnly) {
        const std::set<std::string> listed(out.room.lobbyKeys.begin(), out.room.lobbyKeys.end());
        Statement& props = Prepared("SELECT key, value FROM room_props WHERE room = ? ORDER BY key");
        props.Reset().Bind(1, out.room.name);
        while (props.Step()) {
            std::string k = props.Text(0);
            if (listedOnly && !listed.count(k)) continue;
            out.props[k] = props.Text(1);
        }
        props.Reset();
        Statement& actors =
            Prepared("SELECT nr, user_id, nickname, inactive FROM actors WHERE room = ? ORDER BY nr");
        actors.Reset().Bind(1, out.room.name);
        while (actors.Step())
            out.actors.push_back(ActorRow{static_cast<int32_t>(actors.Int(0)), actors.Text(1), actors.Text(2),
                                          actors.Int(3) != 0});
        actors.Reset();
        if (listedOnly) return;
        Statement& ap = Prepared("SELECT nr, key, value FROM actor_props WHERE room = ? ORDER BY nr, key");
        ap.Reset().Bind(1, out.room.name);
        while (ap.Step()) out.actorProps[static_cast<int32_t>(ap.Int(0))][ap.Text(1)] = ap.Text(2);
        ap.Reset();
    }

    // Puts update the row in place when its key exists, and deletes of absent rows do nothing, so
    // repeating an op does no harm. The numbered parameters let one bound value serve both the
    // insert and the update.
    void ApplyOne(const StoreOp& op) {
        using K = StoreOp::Kind;
        switch (op.kind) {
            case K::PutRoom:
                Prepared(
                    "INSERT INTO rooms (name, max_players, is_open, is_visible, lobby_keys, password_hash, "
                    "master_actor, next_actor) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT(name) DO "
                    "UPDATE "
                    "SET max_players = ?2, is_open = ?3, is_visible = ?4, lobby_keys = ?5, password_hash = "
                    "?6, "
                    "master_actor = ?7, next_actor = ?8")
                    .Reset()
                    .Bind(1, op.room.name)
                    .Bind(2, op.room.maxPlayers)
                    .Bind(3, int64_t{op.room.open})
                    .Bind(4, int64_t{op.room.visible})
                    .Bind(5, JoinKeys(op.room.lobbyKeys))
                    .Bind(6, op.room.passwordHash)
                    .Bind(7, op.room.masterActor)
                    .Bind(8, op.room.nextActor)
                    .Run();
                break;
            case K::DeleteRoom:
                // Names only the rooms row; what becomes of rows that refer to it is up to the
                // schema's foreign keys.
                Prepared("DELETE FROM rooms WHERE name = ?").Reset().Bind(1, op.roomName).Run();
                break;
            case K::PutProp:
                // The value goes in as a blob, because encoded bytes may contain zeros or be
                // invalid as text.
                Prepared(
                    "INSERT INTO room_props (room, key, value) VALUES (?1, ?2, ?3) "
                    "ON CONFLICT(room, key) DO UPDATE SET value = ?3")
                    .Reset()
                    .Bind(1, op.roomName)
                    .Bind(2, op.key)
                    .BindBlob(3, op.value)
                    .Run();
                break;
            case K::DeleteProp:
                Prepared("DELETE FROM room_props WHERE room = ? AND key = ?")
                    .Reset()
                    .Bind(1, op.roomName)
                    .Bind(2, op.key)
                    .Run();
                break;
            case K::PutActor:
                Prepared(
                    "INSERT INTO actors (room, nr, user_id, nickname, inactive) VALUES (?1, ?2, ?3, ?4, ?5) "
                    "ON CONFLICT(room, nr) DO UPDATE SET user_id = ?3, nickname = ?4, inactive = ?5")
                    .Reset()
                    .Bind(1, op.roomName)
                    .Bind(2, op.actor.nr)
                    .Bind(3, op.actor.userId)
                    .Bind(4, op.actor.nickname)
                    .Bind(5, int64_t{op.actor.inactive})
                    .Run();
                break;
            case K::DeleteActor:
                Prepared("DELETE FROM actors WHERE room = ? AND nr = ?")
                    .Reset()
                    .Bind(1, op.roomName)
                    .Bind(2, op.actorNr)
                    .Run();
                break;
            case K::PutActorProp:
                Prepared(
                    "INSERT INTO actor_props (room, nr, key, value) VALUES (?1, ?2, ?3, ?4) "
                    "ON CONFLICT(room, nr, key) DO UPDATE SET value = ?4")
                    .Reset()
                    .Bind(1, op.roomName)
                    .Bind(2, op.actorNr)
                    .Bind(3, op.key)
                    .BindBlob(4, op.value)
                    .Run();
                break;
            case K::DeleteActorProp:
                Prepared("DELETE FROM actor_props WHERE room = ? AND nr = ? AND key = ?")
                    .Reset()
                    .Bind(1, op.roomName)
                    .Bind(2, op.actorNr)
                    .Bind(3, op.key)
                    .Run();
                break;
        }
    }

    // Statements are cached by their SQL text, and the unique_ptr keeps a returned reference valid
    // as the map grows. One may come back with old bindings or in the middle of a scan, so callers
    // Reset it first, and two uses of the same text must not overlap.
    Statement& Prepared(const char* sql) {
        auto it = statements_.find(sql);
        if (it == statements_.end())
            it = statements_.emplace(sql, std::make_unique<Statement>(db_, sql)).first;
        return *it->second;
    }

    void Exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string why = err ? err : "unknown";
            sqlite3_free(err);
            throw StoreError("sqlite: " + why);
        }
    }

    sqlite3* db_ = nullptr;
    std::unique_ptr<Checkpointer> checkpointer_;
    std::map<std::string, std::unique_ptr<Statement>> statements_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& file) {
    return std::make_unique<SqliteStore>(file);
}

}  // namespace server
