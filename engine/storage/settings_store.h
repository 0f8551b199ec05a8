// The key-value settings store: typed get-with-default and set, and flush.
//
// Contract: a set is visible to later gets at once; flush makes every earlier
// set durable.  The platform opens the store at start-up and installs it as
// the shared one; the game reaches it only through shared().
#pragma once

#include <memory>
#include <string>

namespace eng {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual int getInteger(const std::string& key, int defaultValue) = 0;
    virtual bool getBool(const std::string& key, bool defaultValue) = 0;
    virtual std::string getString(const std::string& key, const std::string& defaultValue) = 0;
    virtual void setInteger(const std::string& key, int value) = 0;
    virtual void setBool(const std::string& key, bool value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual bool has(const std::string& key) = 0;
    // True when every earlier set is on disk.
    virtual bool flush() = 0;

    // The process-wide store; nullptr until the platform installs one.
    static SettingsStore* shared();
    // Installs a store (the platform does this once); returns the previous one.
    static std::unique_ptr<SettingsStore> setShared(std::unique_ptr<SettingsStore> store);
};

}  // namespace eng
