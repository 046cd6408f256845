#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "frame/PrefsFixture.h"
#include "platform/FileStore.h"
#include "rules/LocalizationTable.h"
#include "server/ServerFixture.h"
#include "services/MakerWebService.h"
#include "services/PlatformHelper.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/LoopbackSocket.h"

// A platform whose network the test switches off.
class SwitchableNetworkPlatform : public DefaultPlatformHelper {
  public:
    bool online = true;
    bool isConnectedToNetwork() override { return online; }
};

// A headless engine on the virtual clock, the preferences on a spy store, a data folder of the test's own
// and our server in this process on an ephemeral port, with the maker's services pointed at it.
class WebServicesTest : public EngineTest {
  protected:
    void SetUp() override {
        store = std::make_shared<SpyStore>();
        GlobalPrefs::SetSecrets(TestSecrets());
        GlobalPrefs::SetStore(store);
        dataDir = servertest::TempDir("client");
        platform::FileStore::SetDataFolder(dataDir.string());
        auto platform = std::make_unique<SwitchableNetworkPlatform>();
        platformHelper = platform.get();
        PlatformHelper::Instance()->SetCurrentPlatform(std::move(platform));
        StartServer();
    }
    void TearDown() override {
        server.reset();
        PlatformHelper::Instance()->SetCurrentPlatform(nullptr);
        platformHelper = nullptr;
        MakerWebService::SetSettings({});
        LocalizationTable::SetCurrent(nullptr);  // a language chosen in a test goes with it
        GlobalPrefs::SetStore(nullptr);
        std::filesystem::remove_all(dataDir);
    }
    void StartServer(std::function<void(server::ServerSettings&)> adjust = {}) {
        server.reset();
        server = std::make_unique<servertest::TestServer>(std::move(adjust));
        PointAt(server->Port());
    }
    void PointAt(uint16_t port) {
        MakerWebService::Settings s;
        s.host = s.blogBase = "http://127.0.0.1:" + std::to_string(port) + "/";
        s.timeoutMs = 5000;
        MakerWebService::SetSettings(s);
    }
    // A port nothing listens on.
    static uint16_t DeadPort() { return testsupport::FreeLoopbackPort(); }
    // Steps frames (real time passes too, for the server's thread) until the predicate holds.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step(1, 0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    std::vector<std::vector<std::string>> Rows(const std::string& sql) const {
        const std::string file = (server->Dir() / "data" / "webservices.sqlite").string();
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        std::vector<std::vector<std::string>> rows;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<std::string> row;
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    row.emplace_back(p ? p : "");
                }
                rows.push_back(std::move(row));
            }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return rows;
    }
    // The forms the server received on a path, as name and value pairs in order.
    std::vector<nlohmann::json> Forms(const std::string& path) const {
        std::vector<nlohmann::json> forms;
        for (const auto& row : Rows("SELECT path, fields FROM received_forms ORDER BY id"))
            if (row[0] == path) forms.push_back(nlohmann::json::parse(row[1]));
        return forms;
    }
    static std::vector<std::string> Names(const nlohmann::json& form) {
        std::vector<std::string> names;
        for (const auto& pair : form) names.push_back(pair[0]);
        return names;
    }

    std::shared_ptr<SpyStore> store;
    SwitchableNetworkPlatform* platformHelper = nullptr;  // owned by the platform holder
    std::filesystem::path dataDir;
    std::unique_ptr<servertest::TestServer> server;
};
