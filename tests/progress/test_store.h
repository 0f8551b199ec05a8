// Settings store set-up for the progress tests.
//
// StoreFixture installs the engine's SQLite store on a fresh temporary file
// as the shared store for each test, wrapped in a CountingStore so tests can
// see which keys a call wrote and whether it flushed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/storage/settings_store.h"

// Passes every call on to another store and records the writes and flushes.
class CountingStore : public eng::SettingsStore {
public:
    explicit CountingStore(std::unique_ptr<eng::SettingsStore> inner) : inner_(std::move(inner)) {}

    int getInteger(const std::string& key, int defaultValue) override { return inner_->getInteger(key, defaultValue); }
    bool getBool(const std::string& key, bool defaultValue) override { return inner_->getBool(key, defaultValue); }
    std::string getString(const std::string& key, const std::string& defaultValue) override {
        return inner_->getString(key, defaultValue);
    }
    void setInteger(const std::string& key, int value) override {
        written.push_back(key);
        unflushed = true;
        inner_->setInteger(key, value);
    }
    void setBool(const std::string& key, bool value) override {
        written.push_back(key);
        unflushed = true;
        inner_->setBool(key, value);
    }
    void setString(const std::string& key, const std::string& value) override {
        written.push_back(key);
        unflushed = true;
        inner_->setString(key, value);
    }
    bool has(const std::string& key) override { return inner_->has(key); }
    bool flush() override {
        ++flushes;
        unflushed = false;
        return inner_->flush();
    }

    void clearLog() {
        written.clear();
        flushes = 0;
    }

    std::vector<std::string> written;
    int flushes = 0;
    // A write since the last flush, not yet durable.
    bool unflushed = false;

private:
    std::unique_ptr<eng::SettingsStore> inner_;
};

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Closes the store and opens the same file again.
    void reopen();

    CountingStore& store() { return *counting_; }

private:
    std::string path_;
    std::unique_ptr<eng::SettingsStore> previous_;
    CountingStore* counting_ = nullptr;
};
