// Writes the settings store the way the game does, op after op, and prints
// an op's number only once the store's flush has answered true: every
// number printed is a promise that the op is on disk.  The store crash test
// kills this process at random instants and holds it to those promises.
//
//   store_writer STORE FIRST_OP
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/storage/settings_store.h"
#include "engine/storage/sqlite_settings_store.h"
#include "tests/reliability/store_ops.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: store_writer STORE FIRST_OP\n");
        return 2;
    }
    auto store = eng::openSqliteSettingsStore(argv[1]);
    if (!store) return 3;
    eng::SettingsStore* s = store.get();
    eng::SettingsStore::setShared(std::move(store));
    const long first = std::atol(argv[2]);
    for (long op = first; op < first + 1000000; ++op) {
        storeops::run(op);
        if (!s->flush()) return 4;
        // One write per line, unbuffered: a line written is in the file
        // even if the process dies the next instant.
        const std::string line = std::to_string(op) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != ssize_t(line.size())) return 5;
    }
    return 0;
}
