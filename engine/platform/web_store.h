// The settings store of the browser edition (engine/platform/web_store.cpp).
#pragma once

#include <memory>
#include <string>

#include "engine/storage/settings_store.h"

namespace eng {

// Opens the store kept in the page's localStorage under `storageKey`.  When
// the browser keeps nothing (private mode, storage switched off, quota) it
// logs one line and the store lives in memory for as long as the page.
std::unique_ptr<SettingsStore> openWebSettingsStore(const std::string& storageKey);

}  // namespace eng
