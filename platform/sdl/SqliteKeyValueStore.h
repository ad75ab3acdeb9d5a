#pragma once
// The local key-value store on the desktop: one SQLite database file in the app-private
// directory. Tables: entry(name, modified_ms) and row(entry, key, value); an entry's
// write is one transaction. Every statement is prepared once with bound parameters.
//
// Durability: journal_mode=WAL with synchronous=FULL. A commit appends the transaction
// to the write-ahead log and syncs it before write() returns Ok, so a committed entry
// survives a crash or a power cut; a crash before the commit leaves the previous entry
// whole (readers never see half a transaction). WAL needs one sync a commit where the
// rollback journal needs several, and checkpoints move pages into the database later.
//
// The database is opened only as a regular file, never through a symbolic link
// (SQLITE_OPEN_NOFOLLOW); anything else at its path fails (Failed), untouched. A database
// that SQLite finds damaged (SQLITE_CORRUPT, SQLITE_NOTADB) gives Damaged; startAfresh
// then renames it, with its write-ahead log and shared index, to
// fileName + ".damaged-YYYYMMDD-HHMMSS" (UTC; "-2", "-3", ... after it when that name is
// taken), kept for the player, and creates a fresh database.
#include <memory>
#include <string>

#include "platform/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform::sdl {

class SqliteKeyValueStore : public KeyValueStore {
public:
    // Opens (creating) dir/fileName on first use; fileName must be a plain name.
    explicit SqliteKeyValueStore(std::string dir, std::string fileName = "tovra_store.sqlite3");
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    Status read(std::string_view entry, Entry& out) override;
    Status write(std::string_view entry, const Rows& rows, bool replaceAll) override;
    Status remove(std::string_view entry) override;
    Status startAfresh(std::string& keptAs) override;

    // The path of the database file.
    const std::string& path() const { return path_; }
    // The last SQLite error message (for the debug log).
    const std::string& lastError() const { return lastError_; }

private:
    struct Statements;
    int open();  // SQLITE_OK, or the code that stopped it
    void close();
    Status fail(int rc);
    bool exec(const char* sql, int* failed = nullptr);

    std::string dir_;
    std::string fileName_;
    std::string path_;
    bool badName_ = false;
    bool damaged_ = false;  // the last failure was damage
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> st_;
    std::string lastError_;
};

}  // namespace platform::sdl
