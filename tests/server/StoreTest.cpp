/*
 * Runs one set of checks against an SQLite and a PostgreSQL store through the common Store
 * interface. A case builds StoreOp values, hands them to Apply as one batch and reads the outcome
 * back with LoadRoom or ListRooms. SetUp leaves an empty, migrated store in store_ before the body
 * runs. The last test opens its own SQLite store, because it looks at a file that SQLite keeps
 * beside the database.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "server/Store.h"

namespace {

using server::ActorRow;
using server::RoomRow;
using server::StoreOp;

// One suite for both stores: SQLite always, PostgreSQL when the run is inside pg_virtualenv.
class StoreTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (GetParam() == "postgresql") {
            // GTEST_SKIP returns from SetUp and keeps the test body from running. TearDown still
            // runs, with store_ null and dir_ empty.
            if (!std::getenv("GAME_PG_TESTS")) GTEST_SKIP() << "PostgreSQL cases run under pg_virtualenv";
            store_ = server::OpenPostgresStore("");
            // Each case starts from an empty schema.
            auto wipe = server::OpenPostgresStore("");
            // The tables have to exist before ListRooms can query them.
            wipe->Migrate();
            for (const auto& r : wipe->ListRooms()) wipe->Apply({StoreOp::DeleteRoom(r.room.name)});
        } else {
            dir_ = std::filesystem::temp_directory_path() /
                   ("store-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::remove_all(dir_);
            // A parameterized test's name contains a slash, as in TextIsDataNeverSql/sqlite, so
            // the path is nested and needs create_directories.
            std::filesystem::create_directories(dir_);
            store_ = server::OpenSqliteStore((dir_ / "db.sqlite").string());
        }
        // Migrate returns the version reached, not the number of steps just run: on PostgreSQL the
        // wipe above has already run them all.
        ASSERT_EQ(store_->Migrate(), static_cast<int>(server::Migrations().size()));
    }
    void TearDown() override {
        // The store must let go of its database file before the folder is removed.
        store_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    static RoomRow Room(const std::string& name) {
        RoomRow r;
        r.name = name;
        r.maxPlayers = 4;
        // ListRooms hands out just the properties named here.
        r.lobbyKeys = {"n", "m"};
        r.passwordHash = "pbkdf2-sha256$1000$00$00";
        r.nextActor = 3;
        return r;
    }

    std::unique_ptr<server::Store> store_;
    std::filesystem::path dir_;
};

TEST_P(StoreTest, MigrationsAreNumberedAndRunOnce) {
    const int top = server::Migrations().back().version;
    EXPECT_EQ(store_->SchemaVersion(), top);
    EXPECT_EQ(store_->Migrate(), top);  // a second run changes nothing
    // Versions start at 1 without gaps, which is why SetUp can compare the version with the number
    // of migrations.
    int previous = 0;
    for (const auto& m : server::Migrations()) {
        EXPECT_EQ(m.version, previous + 1);
        previous = m.version;
    }
}

TEST_P(StoreTest, RoomsPropertiesAndActorsRoundTrip) {
    // The explicit length keeps the leading zero byte; from the pointer alone the string would be
    // empty. The byte ff is never valid UTF-8, so the value has to survive as raw bytes.
    const std::string binary("\0\x01\xff l", 5);
    RoomRow row = Room("u1_20260101120000");
    // The room goes first, since a property of an unknown room makes the batch fail.
    store_->Apply({StoreOp::PutRoom(row), StoreOp::PutProp(row.name, "n", "Name"),
                   StoreOp::PutProp(row.name, "l", binary), StoreOp::PutProp(row.name, "m", "3"),
                   StoreOp::PutActor(row.name, ActorRow{1, "u1", "Ann", false}),
                   StoreOp::PutActor(row.name, ActorRow{2, "u2", "Bob", true}),
                   StoreOp::PutActorProp(row.name, 2, "clm", binary)});
    auto back = store_->LoadRoom(row.name);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->room, row);
    EXPECT_EQ(back->props.at("l"), binary);
    EXPECT_EQ(back->props.size(), 3u);
    ASSERT_EQ(back->actors.size(), 2u);
    // actors is indexed by position but actorProps by actor number, so actor 2 sits at index 1.
    EXPECT_EQ(back->actors[1], (ActorRow{2, "u2", "Bob", true}));
    EXPECT_EQ(back->actorProps.at(2).at("clm"), binary);
    // The listing holds only the lobby keys.
    auto list = store_->ListRooms();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].props.size(), 2u);
    EXPECT_FALSE(list[0].props.count("l"));
    EXPECT_EQ(list[0].actors.size(), 2u);
}

TEST_P(StoreTest, UpdatesAndDeletesCascade) {
    RoomRow row = Room("r");
    store_->Apply({StoreOp::PutRoom(row), StoreOp::PutProp("r", "a", "1"), StoreOp::PutProp("r", "b", "2"),
                   StoreOp::PutActor("r", ActorRow{1, "u1", "Ann", false}),
                   StoreOp::PutActorProp("r", 1, "k", "v")});
    row.open = false;
    row.masterActor = 1;
    // A put on an existing key replaces its value: a turns from 1 to 3. Once k is deleted,
    // actorProps must not even keep an empty entry for actor 1.
    store_->Apply({StoreOp::PutRoom(row), StoreOp::PutProp("r", "a", "3"), StoreOp::DeleteProp("r", "b"),
                   StoreOp::DeleteActorProp("r", 1, "k"),
                   StoreOp::PutActor("r", ActorRow{1, "u1", "Ann B", true})});
    auto back = store_->LoadRoom("r");
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->room.open);
    EXPECT_EQ(back->room.masterActor, 1);
    EXPECT_EQ(back->props, (server::PropertyRows{{"a", "3"}}));
    EXPECT_TRUE(back->actorProps.empty());
    EXPECT_EQ(back->actors[0].nickname, "Ann B");
    // The property is put back in the same batch, so only the removal of its actor can make it
    // vanish.
    store_->Apply({StoreOp::PutActorProp("r", 1, "k", "v"), StoreOp::DeleteActor("r", 1)});
    EXPECT_TRUE(store_->LoadRoom("r")->actors.empty());
    EXPECT_TRUE(store_->LoadRoom("r")->actorProps.empty());
    store_->Apply({StoreOp::DeleteRoom("r")});
    EXPECT_FALSE(store_->LoadRoom("r"));
    EXPECT_TRUE(store_->ListRooms().empty());
}

TEST_P(StoreTest, AFailedBatchChangesNothing) {
    store_->Apply({StoreOp::PutRoom(Room("r")), StoreOp::PutProp("r", "a", "1")});
    // The property of a room that does not exist breaks the batch after a valid change.
    EXPECT_THROW(store_->Apply({StoreOp::PutProp("r", "a", "2"), StoreOp::PutProp("missing", "x", "1")}),
                 server::StoreError);
    // The batch had already set a to 2 when it failed, so reading 1 shows that the whole batch was
    // rolled back.
    EXPECT_EQ(store_->LoadRoom("r")->props.at("a"), "1");
    // And the store still works afterwards.
    store_->Apply({StoreOp::PutProp("r", "a", "4")});
    EXPECT_EQ(store_->LoadRoom("r")->props.at("a"), "4");
}

TEST_P(StoreTest, TextIsDataNeverSql) {
    const std::string name = "x'); DROP TABLE rooms; --";
    store_->Apply({StoreOp::PutRoom(Room(name)), StoreOp::PutProp(name, "k'\"", "v")});
    ASSERT_TRUE(store_->LoadRoom(name));
    EXPECT_EQ(store_->LoadRoom(name)->props.at("k'\""), "v");
    EXPECT_EQ(store_->ListRooms().size(), 1u);
}

// The lambda makes the parameter the suffix of the test name, which may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

TEST(SqliteStoreTest, UsesWriteAheadLogging) {
    const auto dir = std::filesystem::temp_directory_path() / ("wal-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        auto store = server::OpenSqliteStore((dir / "db.sqlite").string());
        store->Migrate();
        store->Apply({StoreOp::PutRoom(RoomRow{"r", 2, true, true, {}, "", 0, 1})});
        // Checked while the store is open, because SQLite normally deletes this file when the last
        // connection closes.
        EXPECT_TRUE(std::filesystem::exists(dir / "db.sqlite-wal"));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
