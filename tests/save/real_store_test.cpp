// The store, the POSIX files and the SQLite store together, on a real disk.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/save/SaveCodec.h"
#include "tests/save/RealStoreFixture.h"

using save::Array;
using save::Object;
using save::Record;
using save::Value;

namespace {

// Builds one record with a value of each kind a save has to carry, picked from the awkward ends:
// the smallest 64-bit integer, -0.0, NaN, an empty text, null next to undefined, picture bytes 0
// and 255, and a key full of SQL punctuation. Each call makes a new record, so the expected side
// is never the one under test.
Record everyKind() {
    // Only elements 1 and 4 are set. Elements 0, 2, 3 and 5 stay default values, so a copy has to
    // keep a gap at the front, gaps inside and the length past a gap at the end.
    Array sparse(6);
    sparse[1] = "one";
    sparse[4] = Array{Value(), 2.5};
    return Record{
        {"int", 42},
        {"big", std::numeric_limits<int64_t>::min()},
        {"real", 0.1},
        {"three", 3.0},
        {"negZero", -0.0},
        {"nan", std::numeric_limits<double>::quiet_NaN()},
        {"inf", -std::numeric_limits<double>::infinity()},
        {"text", "ｗを食べる ぴぶ \xF0\x9F\x8C\xB1"},
        {"empty", ""},
        {"yes", true},
        {"no", false},
        {"nothing", nullptr},
        {"hole", Value()},
        {"sparse", sparse},
        {"obj", Object{{"a", Object{{"b", Array{1, "2", 3.5}}}}}},
        {"pic", save::Picture{{0x89, 'P', 'N', 'G', 0, 1, 2, 255}}},
        {"key with 'quotes'); DROP TABLE row; --", "stays a key"},
    };
}

// Checks one way only: each wanted key must be there and equal, while further keys in `got` pass.
// The record from everyKind() has a NaN in it, so this relies on Value's == taking two NaNs as
// equal. A missing key ends this helper, not the test that called it.
void expectHolds(const Record& got, const Record& want) {
    for (const auto& [k, v] : want) {
        auto it = got.find(k);
        ASSERT_NE(it, got.end()) << k;
        EXPECT_EQ(it->second, v) << k << ": " << it->second.debugString() << " != " << v.debugString();
    }
}

}  // namespace

// Sends the same record through both copies in turn, and LOADED_NO tells which one an open used: 2
// after the deactivation flush wrote the SQLite entry, 1 once the file has been flushed later.
// Without that check a good record from the wrong copy would pass.
TEST_F(RealStoreTest, EveryValueComesBackExactlyFromEitherCopy) {
    auto so = MyFileObject::getLocal("tovra");
    EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_INITIALIZE);
    for (const auto& [k, v] : everyKind()) so->data[k] = v;
    ASSERT_TRUE(deactivationFlush(*so));  // the secondary: the SQLite entry
    auto fromSeco = reopen();
    EXPECT_EQ(fromSeco->LOADED_NO, 2);
    expectHolds(fromSeco->data, everyKind());

    ASSERT_TRUE(fromSeco->flush());  // the primary: the file, now the newer copy
    // Taken after the flush, so anything the flush itself changes in the record is included and
    // the last check can ask for full equality.
    Record flushed = fromSeco->data;
    auto fromPrim = reopen();
    EXPECT_EQ(fromPrim->LOADED_NO, 1);
    expectHolds(fromPrim->data, everyKind());
    EXPECT_EQ(fromPrim->data, flushed);
}

// Swaps a 3-byte and a 100000-byte content back and forth. Going from long to short would show old
// bytes left at the end, and going on to a fourth write covers a swap that finds the previous
// version still lying there.
TEST_F(RealStoreTest, ReplacingAFileLeavesNoTemporaryFileAndKeepsItPrivate) {
    const std::vector<uint8_t> a{1, 2, 3}, b(100000, 7);
    ASSERT_EQ(files->writeAtomic("x", a), platform::FileStatus::Ok);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"x"});
    ASSERT_EQ(files->writeAtomic("x", b), platform::FileStatus::Ok);  // longer
    EXPECT_EQ(files->read("x", UINT64_MAX).bytes, b);
    ASSERT_EQ(files->writeAtomic("x", a), platform::FileStatus::Ok);  // shorter again
    EXPECT_EQ(files->read("x", UINT64_MAX).bytes, a);
    ASSERT_EQ(files->writeAtomic("x", b), platform::FileStatus::Ok);
    EXPECT_EQ(files->read("x", UINT64_MAX).bytes, b);
    // besides the file, at most its previous version waits for the next swap (where the
    // file system can swap names), as private as the file
    auto names = dir.list();
    std::sort(names.begin(), names.end());
    EXPECT_TRUE(names == std::vector<std::string>{"x"} || names == (std::vector<std::string>{".x.tmp", "x"}));
    for (const std::string& f : names) {
        struct stat st;
        ASSERT_EQ(stat(dir.file(f).c_str(), &st), 0);
        // The mask drops the file type bits from st_mode; what is left must be read and write for
        // the owner and nothing for anyone else.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
    }
    EXPECT_TRUE(files->exists("x"));
    EXPECT_TRUE(files->modifiedMs("x").has_value());
    // An unknown amount becomes 0 here and fails the check, since 0 is not greater than 0.
    EXPECT_GT(files->freeSpace().value_or(0), 0u);
    EXPECT_TRUE(files->remove("x"));
    EXPECT_TRUE(dir.list().empty());
    // The answer means that the name is gone, not that this call deleted something.
    EXPECT_TRUE(files->remove("x"));  // already gone
    EXPECT_EQ(files->read("x", UINT64_MAX).status, platform::FileStatus::NotFound);
    EXPECT_FALSE(files->modifiedMs("x").has_value());
}

TEST_F(RealStoreTest, FilesRefuseNamesOutsideTheirDirectory) {
    // A real file one level up gives an escaping name something to find, so a refusal cannot be
    // mistaken for a file that is merely absent.
    savetest::writeFile(dir.path() + "/../tovra_outside_probe", {1});
    // The length 3 is needed for the name with a zero byte: built from the bare literal, the
    // string would stop at the zero and be the valid name "x".
    const std::string names[] = {"../tovra_outside_probe", "a/b", "..", ".", "", std::string("x\0y", 3), "dir/../x"};
    for (const std::string& name : names) {
        EXPECT_EQ(files->read(name, UINT64_MAX).status, platform::FileStatus::BadName) << name;
        EXPECT_EQ(files->writeAtomic(name, std::vector<uint8_t>{1}), platform::FileStatus::BadName) << name;
        EXPECT_FALSE(files->exists(name)) << name;
        EXPECT_FALSE(files->remove(name)) << name;
        platform::KeyValueStore::Entry e;
        EXPECT_EQ(kv->read(name, e), platform::KeyValueStore::Status::Failed) << name;
        EXPECT_EQ(kv->write(name, {}, true), platform::KeyValueStore::Status::Failed) << name;
    }
    EXPECT_TRUE(savetest::readFile(dir.path() + "/../tovra_outside_probe").size() == 1);
    // The probe lies outside the test's directory, so the test removes it itself.
    unlink((dir.path() + "/../tovra_outside_probe").c_str());
}

TEST_F(RealStoreTest, FilesMakeTheirDirectoryAndReportWhatFails) {
    // None of the three levels exists yet. Reading reports a plain NotFound, and writing creates
    // the whole path.
    platform::sdl::PosixFiles deep(dir.path() + "/a/b/c");
    EXPECT_EQ(deep.read("x", UINT64_MAX).status, platform::FileStatus::NotFound);
    ASSERT_EQ(deep.writeAtomic("x", std::vector<uint8_t>{9}), platform::FileStatus::Ok);
    EXPECT_EQ(deep.read("x", UINT64_MAX).bytes, std::vector<uint8_t>{9});
    // a directory where the file should be: reading and replacing fail, nothing else
    mkdir(dir.file("adir").c_str(), 0700);
    mkdir(dir.file("adir/inner").c_str(), 0700);
    EXPECT_EQ(files->read("adir", UINT64_MAX).status, platform::FileStatus::NotRegular);
    EXPECT_EQ(files->writeAtomic("adir", std::vector<uint8_t>{1}), platform::FileStatus::NotRegular);
    EXPECT_FALSE(files->remove("adir"));
    struct stat st;  // the directory is left alone
    ASSERT_EQ(stat(dir.file("adir").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    symlink("/etc/hostname", dir.file("link").c_str());  // nor is a link followed or replaced
    EXPECT_EQ(files->writeAtomic("link", std::vector<uint8_t>{1}), platform::FileStatus::NotRegular);
    EXPECT_EQ(files->read("link", UINT64_MAX).status, platform::FileStatus::NotRegular);
    // The temporary name is the file's name between "." and ".tmp", so this link sits where the
    // bytes for "y" are written first. Following it would put them at the link's target.
    symlink("/nonexistent_tovra_target", dir.file(".y.tmp").c_str());  // a planted temporary link
    EXPECT_EQ(files->writeAtomic("y", std::vector<uint8_t>{1}), platform::FileStatus::NotRegular);
    // The parent of "sub" is a regular file, so the directory cannot be made and the write reports
    // WriteError.
    platform::sdl::PosixFiles underAFile(dir.file("x") + "/sub");  // x is a file
    savetest::writeFile(dir.file("x"), {1});
    EXPECT_EQ(underAFile.writeAtomic("y", std::vector<uint8_t>{1}), platform::FileStatus::WriteError);
}

// The last argument of write chooses: false merges the rows into the entry, true replaces the
// entry. Rows a=1, b=2 merged with b=3 give a=1, b=3; replacing with c=4 then leaves c alone.
TEST_F(RealStoreTest, SqliteEntriesMergeOrReplaceInOneTransaction) {
    using Status = platform::KeyValueStore::Status;
    platform::KeyValueStore::Entry e;
    EXPECT_EQ(kv->read("e", e), Status::NotFound);
    ASSERT_EQ(kv->write("e", {{"a", {1}}, {"b", {2}}, {"'; DELETE FROM row; --", {}}}, false), Status::Ok);
    ASSERT_EQ(kv->write("e", {{"b", {3}}}, false), Status::Ok);
    ASSERT_EQ(kv->write("other", {{"a", {9}}}, false), Status::Ok);
    ASSERT_EQ(kv->read("e", e), Status::Ok);
    EXPECT_EQ(e.rows, (platform::KeyValueStore::Rows{{"a", {1}}, {"b", {3}}, {"'; DELETE FROM row; --", {}}}));
    // This many milliseconds since 1970 falls in September 2020. A time given in seconds would be
    // a thousand times smaller and fail.
    EXPECT_GT(e.modifiedMs, 1'600'000'000'000);
    ASSERT_EQ(kv->write("e", {{"c", {4}}}, true), Status::Ok);
    ASSERT_EQ(kv->read("e", e), Status::Ok);
    EXPECT_EQ(e.rows, (platform::KeyValueStore::Rows{{"c", {4}}}));
    ASSERT_EQ(kv->write("e", {}, true), Status::Ok);  // emptied, but still there
    ASSERT_EQ(kv->read("e", e), Status::Ok);
    EXPECT_TRUE(e.rows.empty());
    ASSERT_EQ(kv->remove("e"), Status::Ok);
    EXPECT_EQ(kv->read("e", e), Status::NotFound);
    // Both entries used the row key "a", so this shows that rows belong to their entry and that
    // removing one entry leaves the other whole.
    ASSERT_EQ(kv->read("other", e), Status::Ok);
    EXPECT_EQ(e.rows.at("a"), std::vector<uint8_t>{9});

    // The database is in WAL mode, seen from another connection.
    sqlite3* db = nullptr;
    // WAL mode is stored in the database file itself, which is why a second connection can ask for
    // it.
    ASSERT_EQ(sqlite3_open(kv->path().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    // The statement goes first: sqlite3_close refuses a connection that still has one open. The
    // text compared above also dies with it.
    sqlite3_finalize(st);
    sqlite3_close(db);
}
