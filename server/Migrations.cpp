/*
 * Holds the database schema as a list of numbered steps, each written once for SQLite and once for
 * PostgreSQL, and converts lists of lobby keys to and from the single text column that stores
 * them. A store walks the steps in order, runs those newer than the version recorded in its
 * database and records each one. JoinKeys and SplitKeys must agree on the separator, since one
 * reads back what the other wrote.
 */
#include "server/Store.h"

namespace server {

// The list is built on the first call and shared afterwards; C++ makes that first initialization
// thread-safe. The returned reference stays valid until the program ends.
const std::vector<Migration>& Migrations() {
    // Versions must rise through the list, because a runner skips those at or below the current
    // one. A step that a database has recorded is not run there again, so a schema change needs a
    // new step at the end, in both dialects. The texts differ where the types do: BLOB and BYTEA,
    // INTEGER and BOOLEAN flags, AUTOINCREMENT and BIGSERIAL. Deleting a room cascades to its
    // properties and actors, and from the actors to their properties; SQLite by default does this
    // only on connections that turn foreign_keys on. The unique account columns may be NULL in
    // many rows.
    static const std::vector<Migration> all = {
        {1,
         "CREATE TABLE rooms (name TEXT PRIMARY KEY, max_players INTEGER NOT NULL, is_open INTEGER NOT NULL,"
         " is_visible INTEGER NOT NULL, lobby_keys TEXT NOT NULL, password_hash TEXT NOT NULL,"
         " master_actor INTEGER NOT NULL, next_actor INTEGER NOT NULL);"
         "CREATE TABLE room_props (room TEXT NOT NULL REFERENCES rooms(name) ON DELETE CASCADE,"
         " key TEXT NOT NULL, value BLOB NOT NULL, PRIMARY KEY (room, key));"
         "CREATE TABLE actors (room TEXT NOT NULL REFERENCES rooms(name) ON DELETE CASCADE,"
         " nr INTEGER NOT NULL, user_id TEXT NOT NULL, nickname TEXT NOT NULL, inactive INTEGER NOT NULL,"
         " PRIMARY KEY (room, nr));"
         "CREATE TABLE actor_props (room TEXT NOT NULL, nr INTEGER NOT NULL, key TEXT NOT NULL,"
         " value BLOB NOT NULL, PRIMARY KEY (room, nr, key),"
         " FOREIGN KEY (room, nr) REFERENCES actors(room, nr) ON DELETE CASCADE);",
         "CREATE TABLE rooms (name TEXT PRIMARY KEY, max_players INTEGER NOT NULL, is_open BOOLEAN NOT NULL,"
         " is_visible BOOLEAN NOT NULL, lobby_keys TEXT NOT NULL, password_hash TEXT NOT NULL,"
         " master_actor INTEGER NOT NULL, next_actor INTEGER NOT NULL);"
         "CREATE TABLE room_props (room TEXT NOT NULL REFERENCES rooms(name) ON DELETE CASCADE,"
         " key TEXT NOT NULL, value BYTEA NOT NULL, PRIMARY KEY (room, key));"
         "CREATE TABLE actors (room TEXT NOT NULL REFERENCES rooms(name) ON DELETE CASCADE,"
         " nr INTEGER NOT NULL, user_id TEXT NOT NULL, nickname TEXT NOT NULL, inactive BOOLEAN NOT NULL,"
         " PRIMARY KEY (room, nr));"
         "CREATE TABLE actor_props (room TEXT NOT NULL, nr INTEGER NOT NULL, key TEXT NOT NULL,"
         " value BYTEA NOT NULL, PRIMARY KEY (room, nr, key),"
         " FOREIGN KEY (room, nr) REFERENCES actors(room, nr) ON DELETE CASCADE);"},
        {2, "CREATE INDEX actors_by_user ON actors(user_id);",
         "CREATE INDEX actors_by_user ON actors(user_id);"},
        // Accounts, their login tickets (hashes only), player data, friends and mail waiting to go.
        {3,
         "CREATE TABLE accounts (id TEXT PRIMARY KEY, username TEXT, username_key TEXT UNIQUE, email TEXT,"
         " email_key TEXT UNIQUE, display_name TEXT, name_key TEXT UNIQUE, custom_id TEXT UNIQUE,"
         " password_hash TEXT NOT NULL, created BIGINT NOT NULL);"
         "CREATE TABLE tickets (hash TEXT PRIMARY KEY, account TEXT NOT NULL REFERENCES accounts(id)"
         " ON DELETE CASCADE, expires BIGINT NOT NULL);"
         "CREATE TABLE user_data (account TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
         " key TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY (account, key));"
         "CREATE TABLE friends (account TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
         " friend TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE, PRIMARY KEY (account, friend));"
         "CREATE TABLE shared_groups (id TEXT PRIMARY KEY, owner TEXT NOT NULL);"
         "CREATE TABLE recovery (hash TEXT PRIMARY KEY, account TEXT NOT NULL REFERENCES accounts(id)"
         " ON DELETE CASCADE, expires BIGINT NOT NULL);"
         "CREATE TABLE outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, recipient TEXT NOT NULL,"
         " subject TEXT NOT NULL, body TEXT NOT NULL, created BIGINT NOT NULL);",
         "CREATE TABLE accounts (id TEXT PRIMARY KEY, username TEXT, username_key TEXT UNIQUE, email TEXT,"
         " email_key TEXT UNIQUE, display_name TEXT, name_key TEXT UNIQUE, custom_id TEXT UNIQUE,"
         " password_hash TEXT NOT NULL, created BIGINT NOT NULL);"
         "CREATE TABLE tickets (hash TEXT PRIMARY KEY, account TEXT NOT NULL REFERENCES accounts(id)"
         " ON DELETE CASCADE, expires BIGINT NOT NULL);"
         "CREATE TABLE user_data (account TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
         " key TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY (account, key));"
         "CREATE TABLE friends (account TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
         " friend TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE, PRIMARY KEY (account, friend));"
         "CREATE TABLE shared_groups (id TEXT PRIMARY KEY, owner TEXT NOT NULL);"
         "CREATE TABLE recovery (hash TEXT PRIMARY KEY, account TEXT NOT NULL REFERENCES accounts(id)"
         " ON DELETE CASCADE, expires BIGINT NOT NULL);"
         "CREATE TABLE outbox (id BIGSERIAL PRIMARY KEY, recipient TEXT NOT NULL,"
         " subject TEXT NOT NULL, body TEXT NOT NULL, created BIGINT NOT NULL);"},
        // Push devices of an account; mail marked once a relay has taken it.
        {4,
         "CREATE TABLE push_devices (account TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
         " token TEXT NOT NULL, PRIMARY KEY (account, token));"
         "ALTER TABLE outbox ADD COLUMN sent BIGINT NOT NULL DEFAULT 0;",
         "CREATE TABLE push_devices (account TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
         " token TEXT NOT NULL, PRIMARY KEY (account, token));"
         "ALTER TABLE outbox ADD COLUMN sent BIGINT NOT NULL DEFAULT 0;"},
    };
    return all;
}

// Puts byte 0x1f between keys, so {"a", "b"} becomes a, 0x1f, b. A key must not contain that byte,
// or it would come back as two. An empty list gives an empty string, and so does a list holding
// one empty key.
std::string JoinKeys(const std::vector<std::string>& keys) {
    std::string out;
    for (size_t i = 0; i < keys.size(); ++i) {
        // No separator before the first key: n keys give n - 1 separators, which is the count
        // SplitKeys relies on.
        if (i) out += '\x1f';
        out += keys[i];
    }
    return out;
}

// Reverses JoinKeys and keeps empty keys between separators: a, 0x1f, 0x1f, b gives "a", "" and
// "b".
std::vector<std::string> SplitKeys(const std::string& text) {
    std::vector<std::string> out;
    // Without this test the loop would turn empty text into one empty key, and a room with no
    // lobby keys would come back with one.
    if (text.empty()) return out;
    size_t start = 0;
    while (true) {
        const size_t at = text.find('\x1f', start);
        // When no separator is left, the rest of the text is the last key. A trailing separator
        // puts start exactly at the end, where substr is still valid and yields an empty key.
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        // Steps over the separator. start never passes text.size(), so substr cannot throw.
        start = at + 1;
    }
    return out;
}

}  // namespace server
