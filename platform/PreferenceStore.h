#pragma once

#include <string>

// The platform's key-value preference store: per key a 32-bit integer, a 32-bit float or a text. A read
// of an absent key, or of a key that holds another kind, gives the default. Writes take effect in memory;
// Save makes them persistent.
class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;
    virtual bool HasKey(const std::string& key) = 0;
    virtual int GetInt(const std::string& key, int defaultValue) = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    virtual void Save() = 0;
};
