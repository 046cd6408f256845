#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "server/Store.h"

namespace server {

// One prepared SQLite statement; every outside value goes in as a bound parameter. Failures throw
// StoreError.
class SqliteStatement {
  public:
    SqliteStatement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK)
            throw StoreError(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
    }
    ~SqliteStatement() { sqlite3_finalize(st_); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& Reset() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        return *this;
    }
    SqliteStatement& Bind(int i, const std::string& text) {
        Check(sqlite3_bind_text(st_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // An empty text goes in as NULL.
    SqliteStatement& BindNullable(int i, const std::string& text) {
        if (text.empty()) {
            Check(sqlite3_bind_null(st_, i));
            return *this;
        }
        return Bind(i, text);
    }
    SqliteStatement& BindBlob(int i, const std::string& bytes) {
        Check(sqlite3_bind_blob(st_, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
        return *this;
    }
    SqliteStatement& Bind(int i, int64_t v) {
        Check(sqlite3_bind_int64(st_, i, v));
        return *this;
    }
    // True while a row is there.
    bool Step() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StoreError(std::string("sqlite step: ") + sqlite3_errmsg(db_));
    }
    // False when a uniqueness rule refused the row.
    bool RunUnique() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_DONE) return true;
        if ((rc & 0xff) == SQLITE_CONSTRAINT) return false;
        throw StoreError(std::string("sqlite step: ") + sqlite3_errmsg(db_));
    }
    void Run() {
        while (Step()) {
        }
    }
    // Text and blob columns alike, byte for byte; NULL reads as empty.
    std::string Text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_blob(st_, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st_, col))) : std::string();
    }
    int64_t Int(int col) const { return sqlite3_column_int64(st_, col); }

  private:
    void Check(int rc) {
        if (rc != SQLITE_OK) throw StoreError(std::string("sqlite bind: ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

}  // namespace server
