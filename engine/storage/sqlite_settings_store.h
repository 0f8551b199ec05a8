// The settings store on SQLite: one file per installation, WAL journal.
//
// Layout: one table `settings(key TEXT PRIMARY KEY, type INTEGER, value)`,
// type 1 integer, 2 boolean, 3 text.  A key holds one value of one type;
// setting it with another type replaces it.  A get of a key stored with
// another type returns the caller's default (the game never mixes types on
// a key, so a mismatch means the file was edited or written by something
// else, and the default is the safe reading).
//
// Durability: sets are collected in one transaction that flush() commits, so
// the values a caller writes together before a flush (a balance and its
// check key) reach the disk together or not at all.  Closing the store
// commits what is pending too.  A crash after flush never loses a set.
// A set that cannot be written (another program holds the file, the disk
// is full) stays visible to gets, makes flush answer false, and is written
// again by every later flush and by the close until it is on disk.
//
// A file that is not a readable store (not SQLite, corrupt, in a format
// SQLite cannot read or write, or a database with anything but our one
// table) is renamed to "<path>.corrupt-<n>" (the first
// free n, so an older moved-aside file is never overwritten) with its WAL
// beside it, a log line names both paths, and a fresh store is started.
// Other failures (no permission, locked, full disk) move nothing: open
// returns nullptr with a log line, as the file may still hold good data.
// So does a FIFO, device or folder at the path, refused without blocking.
#pragma once

#include <memory>
#include <string>

#include "engine/storage/settings_store.h"

namespace eng {

std::unique_ptr<SettingsStore> openSqliteSettingsStore(const std::string& path);

// "$XDG_DATA_HOME/pelvar/settings.db", else "$HOME/.local/share/pelvar/settings.db";
// creates the folder.  Empty (with a log line) when there is no home folder.
std::string defaultSettingsPath();

}  // namespace eng
