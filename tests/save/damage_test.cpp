// Damage to the real copies. The primary file: every truncation and a thousand random byte
// changes. The SQLite database of the secondary: a changed key, random byte changes, a
// database cut short, a lost or damaged write-ahead log, a row nobody wrote. Whatever the
// damage, the store opens with a record it wrote whole (the newest one left intact),
// never with a damaged one, and mends what it found.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <random>

#include "game/save/SaveCodec.h"
#include "tests/save/RealStoreFixture.h"

using save::Record;
using save::Value;

// ------------------------------------------------------------------ the primary file

class PrimaryDamage : public RealStoreTest {
protected:
    std::vector<uint8_t> good;  // the primary file: slot 0 the newest record, slot 1 an older one
    Record newest;              // slot 0, newer than the secondary
    Record secondary;           // newer than slot 1
    size_t slot0 = 0, slot1 = 0, slotSize = 0;  // the slots' lengths, and S

    void SetUp() override {
        RealStoreTest::SetUp();
        auto so = MyFileObject::getLocal("tovra");  // slot 0: the fresh record
        for (const auto& [k, v] : savetest::realisticRecord(12)) so->data[k] = v;
        so->data["ngArray"] = save::Array{"a", Value(), 3.25, save::Picture{{1, 2, 3}}};
        ASSERT_TRUE(so->flush());  // slot 1
        ASSERT_TRUE(deactivationFlush(*so));
        secondary = so->data;
        so->data["lv"] = 77;
        ASSERT_TRUE(so->flush());  // slot 0 again
        newest = so->data;
        good = savetest::readFile(dir.file("tovra_prim"));
        Record r;
        save::PrimaryLayout layout;
        ASSERT_EQ(save::decodePrimary(good, r, layout), save::DecodeStatus::Ok);
        ASSERT_EQ(layout.slot, 0);
        ASSERT_TRUE(layout.otherWhole);
        slotSize = static_cast<size_t>(layout.slotSize);
        std::vector<uint8_t> bytes;
        save::encodeSlot(newest, layout.sequence, bytes);
        slot0 = bytes.size();
        slot1 = save::kSlotOverhead + (size_t(good[slotSize + 8]) << 24 | size_t(good[slotSize + 9]) << 16 |
                                       size_t(good[slotSize + 10]) << 8 | good[slotSize + 11]);
        ASSERT_EQ(good.size(), 2 * slotSize);
        MyFileObject::forgetAll();
    }

    // Opens the store over a damaged primary: the newest record when slot 0 survived,
    // else the secondary; the next flush makes the primary whole again.
    void expectIntact(const std::vector<uint8_t>& damaged, const std::string& what) {
        savetest::writeFile(dir.file("tovra_prim"), damaged);
        bool slot0Intact = damaged.size() >= slot0 && std::equal(good.begin(), good.begin() + slot0, damaged.begin());
        auto so = reopen();
        ASSERT_EQ(so->data, slot0Intact ? newest : secondary) << what;
        ASSERT_EQ(so->LOADED_NO, slot0Intact ? 1 : 2) << what;
        ASSERT_EQ(MyFileObject::ALERT_FLG, 0) << what;
        so->data["mended"] = what;
        ASSERT_TRUE(so->flush()) << what;
        Record expected = so->data;
        auto again = reopen();
        ASSERT_EQ(again->LOADED_NO, 1) << what;
        ASSERT_EQ(again->data, expected) << what;
    }
};

TEST_F(PrimaryDamage, EveryTruncationGivesAWholeRecord) {
    std::vector<size_t> lengths;
    for (size_t len = 0; len <= slot0 + 8; ++len) lengths.push_back(len);
    for (size_t len : {slotSize - 1, slotSize, slotSize + slot1 / 2, slotSize + slot1, good.size() - 1})
        lengths.push_back(len);
    for (size_t len : lengths) {
        expectIntact(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len)),
                     "cut to " + std::to_string(len) + " of " + std::to_string(good.size()) + " bytes");
        if (HasFatalFailure()) return;
    }
}

TEST_F(PrimaryDamage, AThousandRandomByteChangesAreNoticed) {
    std::mt19937 rng(20240611);
    // the changes land in the bytes the two slots use
    std::uniform_int_distribution<size_t> at(0, slot0 + slot1 - 1);
    std::uniform_int_distribution<int> mask(1, 255), extra(0, 3);
    auto place = [&](size_t i) { return i < slot0 ? i : slotSize + (i - slot0); };
    for (int i = 0; i < 1000; ++i) {
        auto bytes = good;
        int changes = 1 + (i % 4 == 0 ? extra(rng) : 0);  // one changed byte, sometimes a few more
        for (int c = 0; c < changes; ++c) bytes[place(at(rng))] ^= static_cast<uint8_t>(mask(rng));
        if (bytes == good) continue;
        expectIntact(bytes, "change " + std::to_string(i));
        if (HasFatalFailure()) return;
    }
}

// ------------------------------------------------------------------ the database

class DatabaseDamage : public RealStoreTest {
protected:
    Record primary;  // the primary's record, older than the secondary's
    Record newest;   // the secondary's
    std::vector<uint8_t> database;  // the database file with every commit in it

    std::string dbPath() const { return dir.file("tovra_store.sqlite3"); }
    // The database file as given, with no log or shared index beside it.
    void putDatabase(const std::vector<uint8_t>& bytes) {
        MyFileObject::forgetAll();
        kv.reset();
        unlink((dbPath() + "-wal").c_str());
        unlink((dbPath() + "-shm").c_str());
        savetest::writeFile(dbPath(), bytes);
    }

    void SetUp() override {
        RealStoreTest::SetUp();
        auto so = MyFileObject::getLocal("tovra");
        for (const auto& [k, v] : savetest::realisticRecord(21)) so->data[k] = v;
        ASSERT_TRUE(so->flush());
        primary = so->data;
        so->data["lv"] = 88;
        so->data["exp"] = 1037;
        ASSERT_TRUE(deactivationFlush(*so));
        newest = so->data;
        MyFileObject::forgetAll();
        kv.reset();  // the last connection folds the log into the database file
        database = savetest::readFile(dbPath());
        ASSERT_FALSE(database.empty());
    }

    // Opens over the damaged database: the secondary's record when it is intact, else the
    // primary's; never anything else.
    std::shared_ptr<MyFileObject> expectIntact(const std::string& what, int* detected = nullptr) {
        auto so = reopen();
        bool isNewest = so->data == newest, isPrimary = so->data == primary;
        EXPECT_TRUE(isNewest || isPrimary) << what << ": opened a record the store never wrote";
        if (detected && isPrimary) ++*detected;
        return so;
    }
};

TEST_F(DatabaseDamage, AChangedKeyIsCaughtByTheCheck) {
    // the row of "lv" holds the entry's name and the key side by side: "tovra_seco" "lv"
    const std::string at = "tovra_secolv";
    auto it = std::search(database.begin(), database.end(), at.begin(), at.end());
    ASSERT_NE(it, database.end());
    auto bytes = database;
    bytes[static_cast<size_t>(it - database.begin()) + at.size() - 1] = 0x01;  // lv becomes l\x01
    putDatabase(bytes);
    auto so = expectIntact("lv changed to l\\x01");
    EXPECT_EQ(so->data, primary);
    EXPECT_EQ(so->secoErrorFlg, MyFileObject::ERROR_TYPE_READ_DEF);
    EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_PRIM_ONLY);
}

TEST_F(DatabaseDamage, RandomByteChangesAndCutsNeverLoadAChangedRecord) {
    std::mt19937 rng(1037);
    std::uniform_int_distribution<size_t> at(100, database.size() - 1);  // past the file header
    std::uniform_int_distribution<int> mask(1, 255);
    int detected = 0, cases = 0;
    for (int i = 0; i < 100; ++i, ++cases) {
        auto bytes = database;
        for (int c = 0; c < 1 + i % 3; ++c) bytes[at(rng)] ^= static_cast<uint8_t>(mask(rng));
        putDatabase(bytes);
        expectIntact("change " + std::to_string(i), &detected);
        if (HasFailure()) return;
    }
    for (size_t len = 1024; len < database.size(); len += 1024, ++cases) {
        putDatabase(std::vector<uint8_t>(database.begin(), database.begin() + static_cast<std::ptrdiff_t>(len)));
        expectIntact("cut to " + std::to_string(len), &detected);
        if (HasFailure()) return;
    }
    RecordProperty("cases", cases);
    RecordProperty("fell_back_to_the_primary", detected);
    EXPECT_GT(detected, 0);
}

TEST_F(DatabaseDamage, ALostOrDamagedLogNeverLetsAnOlderSecondaryWin) {
    for (bool lose : {true, false}) {
        SCOPED_TRACE(lose ? "log lost" : "log damaged");
        // A commit still in the log: another connection keeps the log from being folded in.
        putDatabase(database);
        connect();
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath().c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM row", nullptr, nullptr, nullptr), SQLITE_OK);
        {
            auto so = MyFileObject::getLocal("tovra");
            ASSERT_EQ(so->data, newest);
            so->data["lv"] = 89;
            ASSERT_TRUE(so->flush());  // the primary: counter 4
            primary = so->data;
            so->data["exp"] = 2000;
            ASSERT_TRUE(deactivationFlush(*so));  // the secondary: counter 5, in the log only
        }
        MyFileObject::forgetAll();
        kv.reset();
        auto main = savetest::readFile(dbPath()), log = savetest::readFile(dbPath() + "-wal");
        ASSERT_FALSE(log.empty());
        sqlite3_close(other);
        savetest::writeFile(dbPath(), main);  // as it was before the log was folded in
        unlink((dbPath() + "-shm").c_str());
        if (lose) {
            unlink((dbPath() + "-wal").c_str());
        } else {
            log[log.size() - 100] ^= 0x5A;  // inside the last commit
            savetest::writeFile(dbPath() + "-wal", log);
        }
        auto so = reopen();
        EXPECT_EQ(so->data, primary);  // the newest copy left: the primary, by its counter
        EXPECT_EQ(so->LOADED_NO, 1);
        newest = primary;  // what the next round opens with
        MyFileObject::forgetAll();
        kv.reset();
        database = savetest::readFile(dbPath());
    }
}

TEST_F(DatabaseDamage, ARepairLeavesNoRowNobodyWrote) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO row(entry, key, value) VALUES('tovra_seco', 'zz_unknown', x'1c')", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto so = reopen();
    EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_PRIM_ONLY);
    EXPECT_EQ(so->data, primary);
    auto again = reopen();  // the repair made the entry an exact copy
    EXPECT_EQ(again->FILE_STATUS, MyFileObject::READ_SUCCESS);
    EXPECT_EQ(again->secoErrorFlg, 0);
    platform::KeyValueStore::Entry e;
    ASSERT_EQ(kv->read("tovra_seco", e), platform::KeyValueStore::Status::Ok);
    EXPECT_EQ(e.rows.count("zz_unknown"), 0u);
    EXPECT_EQ(e.rows.size(), primary.size() + 1);  // the record's keys and the check row
}
