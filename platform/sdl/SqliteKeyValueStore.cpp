/*
 * Keeps named entries in one SQLite file: the entry table holds a name and a modification time,
 * the row table holds the entry's key and blob pairs. read, write and remove check the entry name,
 * open the database on first use, then run prepared statements inside one transaction, so an entry
 * changes as a whole or not at all. Failing result codes go through fail, which turns them into a
 * Status and records in damaged_ whether the file itself is corrupt. That flag is what lets
 * startAfresh rename the file and open a new one in its place.
 */
#include "platform/sdl/SqliteKeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/Files.h"
#include "platform/sdl/PosixFiles.h"

namespace platform::sdl {

// The statements belong to one connection: open prepares them after the tables exist, and close
// destroys them before the connection.
struct SqliteKeyValueStore::Statements {
    sqlite3_stmt* beginRead = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* findEntry = nullptr;
    sqlite3_stmt* selectRows = nullptr;
    sqlite3_stmt* upsertEntry = nullptr;
    sqlite3_stmt* deleteRows = nullptr;
    sqlite3_stmt* upsertRow = nullptr;
    sqlite3_stmt* deleteEntry = nullptr;

    // A preparation that stops halfway leaves the later pointers null, and finalizing null does
    // nothing.
    ~Statements() {
        for (sqlite3_stmt* s : {beginRead, begin, commit, rollback, findEntry, selectRows, upsertEntry, deleteRows, upsertRow, deleteEntry})
            sqlite3_finalize(s);
    }
};

namespace {

// Resets a statement when the scope ends, whatever happened.
struct Reset {
    sqlite3_stmt* s;
    ~Reset() {
        sqlite3_reset(s);
        // A reset keeps the bound values, so they are cleared separately. This also drops the blob
        // pointer that write binds without a copy.
        sqlite3_clear_bindings(s);
    }
};

int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The length is passed because a string_view need not end in a zero byte, and SQLITE_TRANSIENT
// makes SQLite take its own copy.
bool bindText(sqlite3_stmt* s, int i, std::string_view t) {
    return sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

}  // namespace

// Trailing slashes are dropped but a lone root is kept: "/data//" becomes "/data", "/" stays.
// Nothing on disk is touched until open.
SqliteKeyValueStore::SqliteKeyValueStore(std::string dir, std::string fileName)
    : dir_(std::move(dir)), fileName_(std::move(fileName)) {
    while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
    badName_ = !Files::isSafeName(fileName_);
    path_ = dir_ + "/" + fileName_;
}

SqliteKeyValueStore::~SqliteKeyValueStore() { close(); }

// The statements go first, since a connection closed with sqlite3_close_v2 lingers until its last
// statement is finalized. Calling this twice is harmless.
void SqliteKeyValueStore::close() {
    st_.reset();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// With a connection, the message is the one of its latest call, so this must run before a rollback
// replaces it. Without one, the text open left behind is kept.
KeyValueStore::Status SqliteKeyValueStore::fail(int rc) {
    if (db_) lastError_ = sqlite3_errmsg(db_);
    else if (lastError_.empty()) lastError_ = sqlite3_errstr(rc);
    // A full disk is not a broken store: the data simply did not fit this time.
    int primary = rc & 0xFF;
    // Extended codes carry the primary code in their low byte: 267 is 256 + 11, and 11 is
    // SQLITE_CORRUPT.
    damaged_ = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    return damaged_ ? Status::Damaged : primary == SQLITE_FULL ? Status::Pending : Status::Failed;
}

// Runs one or more statements and discards their result rows. On success, neither lastError_ nor
// *failed is touched.
bool SqliteKeyValueStore::exec(const char* sql, int* failed) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        lastError_ = err ? err : sqlite3_errstr(rc);
        if (failed) *failed = rc;
    }
    sqlite3_free(err);
    return rc == SQLITE_OK;
}

// Does nothing when already open. It returns an SQLite code, not a Status, and on failure leaves
// db_ null and the reason in lastError_, so the next operation tries again from the start.
int SqliteKeyValueStore::open() {
    if (db_) return SQLITE_OK;
    lastError_.clear();
    if (badName_) {
        lastError_ = "bad database file name";
        return SQLITE_MISUSE;
    }
    if (!PosixFiles::makeDirs(dir_)) {
        lastError_ = "cannot create " + dir_;
        return SQLITE_CANTOPEN;
    }
    // A FIFO, device or directory in the database's place would make SQLite wait or fail
    // later; a link is refused by SQLite itself (NOFOLLOW).
    struct stat st;
    // lstat looks at the path itself without following a link. A missing file passes, and SQLite
    // creates it.
    if (::lstat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        lastError_ = "the database path is not a regular file";
        return SQLITE_CANTOPEN;
    }
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use this
    // store at the same time.
    int rc = sqlite3_open_v2(path_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails. Its message has to be
        // copied before close releases it.
        lastError_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        close();
        return rc;
    }
    sqlite3_extended_result_codes(db_, 1);
    // A lock held by another connection is waited for up to 2000 ms before SQLITE_BUSY comes back.
    sqlite3_busy_timeout(db_, 2000);
    ::chmod(path_.c_str(), 0600);
    int failed = SQLITE_OK;
    // The chain stops at the first failure, whose code stays in failed. IF NOT EXISTS lets an
    // existing database pass through unchanged.
    bool ok = exec("PRAGMA journal_mode=WAL;", &failed) && exec("PRAGMA synchronous=FULL;", &failed) &&
              exec("CREATE TABLE IF NOT EXISTS entry(name TEXT PRIMARY KEY NOT NULL, modified_ms INTEGER NOT NULL);"
                   "CREATE TABLE IF NOT EXISTS row(entry TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL,"
                   " PRIMARY KEY(entry, key)) WITHOUT ROWID;",
                   &failed);
    if (ok) {
        st_ = std::make_unique<Statements>();
        struct {
            sqlite3_stmt** s;
            const char* sql;
        } prep[] = {
            {&st_->beginRead, "BEGIN"},
            {&st_->begin, "BEGIN IMMEDIATE"},
            {&st_->commit, "COMMIT"},
            {&st_->rollback, "ROLLBACK"},
            {&st_->findEntry, "SELECT modified_ms FROM entry WHERE name = ?1"},
            {&st_->selectRows, "SELECT key, value FROM row WHERE entry = ?1"},
            {&st_->upsertEntry,
             "INSERT INTO entry(name, modified_ms) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET modified_ms = ?2"},
            {&st_->deleteRows, "DELETE FROM row WHERE entry = ?1"},
            {&st_->upsertRow,
             "INSERT INTO row(entry, key, value) VALUES(?1, ?2, ?3) ON CONFLICT(entry, key) DO UPDATE SET value = ?3"},
            {&st_->deleteEntry, "DELETE FROM entry WHERE name = ?1"},
        };
        for (auto& p : prep) {
            if ((failed = sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.s, nullptr)) != SQLITE_OK) {
                lastError_ = sqlite3_errmsg(db_);
                ok = false;
                break;
            }
        }
    }
    if (!ok) close();
    return ok ? SQLITE_OK : failed == SQLITE_OK ? SQLITE_ERROR : failed;
}

// out is emptied first and again on any failure, so a caller never sees part of an entry. An entry
// without rows is still Ok; NotFound means there is no line for it in the entry table.
KeyValueStore::Status SqliteKeyValueStore::read(std::string_view entry, Entry& out) {
    out = Entry{};
    if (!Files::isSafeName(entry)) return Status::Failed;
    damaged_ = false;
    if (int rc = open(); rc != SQLITE_OK) return fail(rc);
    // One read transaction, so the rows and the date belong to the same commit.
    int rc = sqlite3_step(st_->beginRead);
    sqlite3_reset(st_->beginRead);
    if (rc != SQLITE_DONE) return fail(rc);
    Status result = Status::Ok;
    {
        Reset r{st_->findEntry};
        if (!bindText(st_->findEntry, 1, entry)) result = Status::Failed;
        else if ((rc = sqlite3_step(st_->findEntry)) == SQLITE_ROW) out.modifiedMs = sqlite3_column_int64(st_->findEntry, 0);
        else if (rc == SQLITE_DONE) result = Status::NotFound;
        else result = fail(rc);
    }
    if (result == Status::Ok) {
        Reset r{st_->selectRows};
        if (!bindText(st_->selectRows, 1, entry)) result = Status::Failed;
        while (result == Status::Ok && (rc = sqlite3_step(st_->selectRows)) == SQLITE_ROW) {
            // The pointer is fetched before its byte count, as SQLite advises, because fetching
            // may convert the value and change its length. The count lets keys contain zero bytes.
            auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st_->selectRows, 0));
            int klen = sqlite3_column_bytes(st_->selectRows, 0);
            // SQLite returns a null pointer for a zero-length blob, which becomes an empty vector
            // below.
            auto* v = static_cast<const uint8_t*>(sqlite3_column_blob(st_->selectRows, 1));
            int vlen = sqlite3_column_bytes(st_->selectRows, 1);
            out.rows.emplace(std::string(k ? k : "", static_cast<size_t>(klen)),
                             std::vector<uint8_t>(v, v + (v ? vlen : 0)));
        }
        // The loop ends on any code but SQLITE_ROW; only SQLITE_DONE means that all rows were
        // seen.
        if (result == Status::Ok && rc != SQLITE_DONE) result = fail(rc);
    }
    // The transaction is ended whatever the result, or the next BEGIN on this connection would
    // fail. A failed commit does not change the result, since nothing was written.
    rc = sqlite3_step(st_->commit);
    sqlite3_reset(st_->commit);
    if (rc != SQLITE_DONE) {
        sqlite3_step(st_->rollback);
        sqlite3_reset(st_->rollback);
    }
    if (result != Status::Ok) out = Entry{};
    return result;
}

// With a, b stored and b, c given, replaceAll leaves b, c; without it a, b, c remain, with b
// updated. The modification time is renewed even when rows is empty.
KeyValueStore::Status SqliteKeyValueStore::write(std::string_view entry, const Rows& rows, bool replaceAll) {
    if (!Files::isSafeName(entry)) return Status::Failed;
    damaged_ = false;
    if (int rc = open(); rc != SQLITE_OK) return fail(rc);
    // BEGIN IMMEDIATE takes the write lock now, so a busy database is reported before anything has
    // changed.
    int rc = sqlite3_step(st_->begin);
    sqlite3_reset(st_->begin);
    if (rc != SQLITE_DONE) return fail(rc);
    // rc is captured by reference, so the code of the step that failed is still there for fail
    // below.
    auto stepDone = [&](sqlite3_stmt* s) {
        rc = sqlite3_step(s);
        return rc == SQLITE_DONE;
    };
    bool ok = true;
    {
        Reset r{st_->upsertEntry};
        ok = bindText(st_->upsertEntry, 1, entry) && sqlite3_bind_int64(st_->upsertEntry, 2, nowMs()) == SQLITE_OK &&
             stepDone(st_->upsertEntry);
    }
    if (ok && replaceAll) {
        Reset r{st_->deleteRows};
        ok = bindText(st_->deleteRows, 1, entry) && stepDone(st_->deleteRows);
    }
    for (auto it = rows.begin(); ok && it != rows.end(); ++it) {
        Reset r{st_->upsertRow};
        const auto& v = it->second;
        // a zero-length blob is bound as an empty blob, never as NULL
        static const uint8_t kEmpty = 0;
        // SQLITE_STATIC binds the caller's bytes without a copy. They stay in place through the
        // step, and Reset unbinds them at the end of each turn.
        ok = bindText(st_->upsertRow, 1, entry) && bindText(st_->upsertRow, 2, it->first) &&
             sqlite3_bind_blob(st_->upsertRow, 3, v.empty() ? &kEmpty : v.data(), static_cast<int>(v.size()),
                               SQLITE_STATIC) == SQLITE_OK &&
             stepDone(st_->upsertRow);
    }
    if (ok) {
        ok = stepDone(st_->commit);
        sqlite3_reset(st_->commit);
        if (ok) return Status::Ok;
    }
    // A failed bind leaves rc at the success code of an earlier step, so such codes are replaced
    // by SQLITE_ERROR.
    Status s = fail(rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_ERROR : rc);
    // Some errors, a full disk among them, can make SQLite roll back by itself. Autocommit is then
    // on again and there is nothing left to undo.
    if (!sqlite3_get_autocommit(db_)) {
        sqlite3_step(st_->rollback);
        sqlite3_reset(st_->rollback);
    }
    return s;
}

// Deletes the rows and the entry together. Removing an entry that does not exist is Ok too, since
// a DELETE that matches nothing still ends in SQLITE_DONE.
KeyValueStore::Status SqliteKeyValueStore::remove(std::string_view entry) {
    if (!Files::isSafeName(entry)) return Status::Failed;
    damaged_ = false;
    if (int rc = open(); rc != SQLITE_OK) return fail(rc);
    int rc = sqlite3_step(st_->begin);
    sqlite3_reset(st_->begin);
    if (rc != SQLITE_DONE) return fail(rc);
    bool ok;
    {
        Reset r{st_->deleteRows};
        ok = bindText(st_->deleteRows, 1, entry) && (rc = sqlite3_step(st_->deleteRows)) == SQLITE_DONE;
    }
    if (ok) {
        Reset r{st_->deleteEntry};
        ok = bindText(st_->deleteEntry, 1, entry) && (rc = sqlite3_step(st_->deleteEntry)) == SQLITE_DONE;
    }
    if (ok) {
        rc = sqlite3_step(st_->commit);
        sqlite3_reset(st_->commit);
        if (rc == SQLITE_DONE) return Status::Ok;
    }
    Status s = fail(rc == SQLITE_DONE ? SQLITE_ERROR : rc);
    if (!sqlite3_get_autocommit(db_)) {
        sqlite3_step(st_->rollback);
        sqlite3_reset(st_->rollback);
    }
    return s;
}

namespace {

// The path `p` moved to `to`, when something regular is at `p`; true when nothing is left.
bool moveAside(const std::string& p, const std::string& to) {
    struct stat st;
    // A file that is not there counts as moved, as SQLite may have removed its log on closing. Any
    // other lstat error counts as failure.
    if (::lstat(p.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode) && ::rename(p.c_str(), to.c_str()) == 0;
}

}  // namespace

// Works only while damaged_ is set, so call it right after an operation returned Damaged; a later
// read, write or remove clears the flag as it starts. keptAs receives a file name without its
// directory, and only once the new database is open.
KeyValueStore::Status SqliteKeyValueStore::startAfresh(std::string& keptAs) {
    keptAs.clear();
    if (!damaged_ || badName_) return Status::Failed;
    // The connection must let go of its files before they are renamed.
    close();
    struct stat st;
    if (::lstat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        lastError_ = "the damaged database is not a regular file";
        return Status::Failed;
    }
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string kept = fileName_ + ".damaged-" + stamp;
    // A name is free only if neither it nor its log exists, because rename would overwrite them.
    // The plain stamped name is tried first, then "-2" up to "-99".
    for (int n = 2; ::lstat((dir_ + "/" + kept).c_str(), &st) == 0 || ::lstat((dir_ + "/" + kept + "-wal").c_str(), &st) == 0;
         ++n) {
        if (n > 99) {
            lastError_ = "no free name to keep the damaged database under";
            return Status::Failed;
        }
        kept = fileName_ + ".damaged-" + stamp + "-" + std::to_string(n);
    }
    const std::string keptPath = dir_ + "/" + kept;
    // The log and the shared index go with their database, so the kept one opens as it was
    // and the new one starts with neither.
    if (::rename(path_.c_str(), keptPath.c_str()) != 0 || !moveAside(path_ + "-wal", keptPath + "-wal") ||
        !moveAside(path_ + "-shm", keptPath + "-shm")) {
        lastError_ = std::string("cannot set the damaged database aside: ") + std::strerror(errno);
        return Status::Failed;
    }
    if (int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);  // the names last once the directory is on the disk
        ::close(dfd);
    }
    damaged_ = false;
    if (int rc = open(); rc != SQLITE_OK) return fail(rc);
    keptAs = kept;
    return Status::Ok;
}

}  // namespace platform::sdl
