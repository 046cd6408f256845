/*
 * Runs GlobalPrefs against a map in memory, so that a test can look at what was stored and count
 * the writes and saves. The fixture puts a fresh store and fixed secrets in place before each test
 * and afterwards removes the store and the subscribers of three change events. Both are reached
 * through GlobalPrefs itself and not through an object of the test, so what one test leaves there
 * would meet the next.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <variant>

#include "frame/GlobalPrefs.h"
#include "platform/PreferenceStore.h"
#include "platform/PrefsSecrets.h"

// A store in memory that counts its writes and saves.
class SpyStore : public PreferenceStore {
  public:
    using Value = std::variant<int, float, std::string>;
    std::map<std::string, Value> values;
    // Grows with the three setters only; deleting a key or clearing the store does not count.
    int writes = 0;
    int saves = 0;

    bool HasKey(const std::string& key) override { return values.count(key) != 0; }
    int GetInt(const std::string& key, int defaultValue) override { return Read<int>(key, defaultValue); }
    float GetFloat(const std::string& key, float defaultValue) override {
        return Read<float>(key, defaultValue);
    }
    std::string GetString(const std::string& key, const std::string& defaultValue) override {
        return Read<std::string>(key, defaultValue);
    }
    void SetInt(const std::string& key, int value) override { Write(key, value); }
    void SetFloat(const std::string& key, float value) override { Write(key, value); }
    void SetString(const std::string& key, const std::string& value) override { Write(key, value); }
    void DeleteKey(const std::string& key) override { values.erase(key); }
    void DeleteAll() override { values.clear(); }
    void Save() override { ++saves; }

  private:
    // A key held with another type gives the default, just as a missing key does: after
    // SetInt("k", 5), GetFloat("k", 1) returns 1.
    template <typename T>
    T Read(const std::string& key, const T& defaultValue) const {
        const auto found = values.find(key);
        if (found == values.end()) return defaultValue;
        const T* value = std::get_if<T>(&found->second);
        return value ? *value : defaultValue;
    }
    void Write(const std::string& key, Value value) {
        ++writes;
        values[key] = std::move(value);
    }
};

// The fixed installation values of the tests; the known answers in vectors/ are made with them.
inline platform::PrefsSecrets TestSecrets() {
    return {"s4ltV4lu", "InitVector012345", "PassPhr4s", "Prefix0123", "::", "Done"};
}

// GlobalPrefs over a fresh spy store with the test secrets.
class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store = std::make_shared<SpyStore>();
        GlobalPrefs::SetSecrets(TestSecrets());
        GlobalPrefs::SetStore(store);
    }
    void TearDown() override {
        GlobalPrefs::SetStore(nullptr);
        // A subscriber left behind could run in a later test and use locals that are gone.
        GlobalPrefs::OnMusicOnPrefsChanged.Clear();
        GlobalPrefs::OnSoundFxOnPrefsChanged.Clear();
        GlobalPrefs::OnForce60FPSPrefsChanged.Clear();
    }

    std::shared_ptr<SpyStore> store;
};
