/*
 * Keeps the process-wide store in one function-local slot, created on first use; setShared moves
 * ownership in and hands the previous store to the caller.
 */
#include "engine/storage/settings_store.h"

namespace eng {
namespace {

std::unique_ptr<SettingsStore>& sharedSlot() {
    static std::unique_ptr<SettingsStore> slot;
    return slot;
}

}  // namespace

SettingsStore* SettingsStore::shared() { return sharedSlot().get(); }

std::unique_ptr<SettingsStore> SettingsStore::setShared(std::unique_ptr<SettingsStore> store) {
    std::unique_ptr<SettingsStore> previous = std::move(sharedSlot());
    sharedSlot() = std::move(store);
    return previous;
}

}  // namespace eng
