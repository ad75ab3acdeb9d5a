// The save store's rules on fake storage: which copy an open uses and repairs, older
// layouts, the flush targets, locking, the low-storage state, closed stores and the alert.
#include <gtest/gtest.h>

#include "engine/Shape.h"
#include "game/save/MfoAlertDialog.h"
#include "tests/save/StoreFixture.h"

using save::Record;
using save::Value;

using StoreOpen = FakeStoreTest;
using StoreLayout = FakeStoreTest;
using StoreFlush = FakeStoreTest;
using StoreFaults = FakeStoreTest;
using StoreAlert = FakeStoreTest;

// ------------------------------------------------------------------ opening

TEST_F(StoreOpen, UsesTheCopyWithTheHigherCounterAndRepairsOnlyALeadOfMoreThanFive) {
    // loadedNo is compared with LOADED_NO, where 1 stands for the primary and 2 for the secondary.
    // The two rewritten flags are compared with how far the write counts of the fake storage move
    // during the open.
    struct Case {
        int prim, seco;  // -1: no counter in the copy
        int loadedNo;
        bool primRewritten, secoRewritten;
    };
    // The rows sit on both sides of the limit. With 17 against 11 the lead is 6, so the secondary
    // is written again from the primary; with 16 against 11 it is 5 and both copies stay as they
    // are, although the primary is still the one used. A copy without a counter loses to one that
    // has 6 and is rewritten. If neither has one, the secondary wins as it does on a tie.
    const Case cases[] = {
        {10, 10, 2, false, false},  // equal counters: the secondary
        {17, 11, 1, false, true},   {16, 11, 1, false, false}, {11, 17, 2, true, false},
        {11, 16, 2, false, false},  {12, 11, 1, false, false}, {-1, 6, 2, true, false},
        {6, -1, 1, false, true},    {-1, -1, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "prim " << c.prim << " seco " << c.seco);
        files.files.clear();
        kv.entries.clear();
        Record p{{"who", "prim"}}, s{{"who", "seco"}};
        if (c.prim >= 0) p["savelastIterator"] = c.prim;
        if (c.seco >= 0) s["savelastIterator"] = c.seco;
        putMaster();
        putPrim(p);
        putSeco(s);
        files.put("tovra_errorlog", {1, 0, 0, 0});
        // Taken after the copies are laid down, so the differences further down hold only the
        // writes made by the open itself.
        int fileWrites = files.writes, kvWrites = kv.writes;
        auto so = reopen();
        EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_SUCCESS);
        EXPECT_EQ(so->LOADED_NO, c.loadedNo);
        EXPECT_EQ(so->data.at("who"), Value(c.loadedNo == 1 ? "prim" : "seco"));
        // A copy without a counter counts from 0. In the row with -1 on both sides the secondary
        // is used, max(-1, 0) gives 0, and the flush at the end must therefore write counter 1.
        int inUse = std::max(c.loadedNo == 1 ? c.prim : c.seco, 0);
        EXPECT_EQ(so->loaded_iterator, inUse);
        EXPECT_EQ(files.writes - fileWrites, c.primRewritten ? 1 : 0);
        EXPECT_EQ(kv.writes - kvWrites, c.secoRewritten ? 1 : 0);
        if (c.primRewritten) {
            EXPECT_EQ(prim().at("who"), Value("seco"));
        }
        if (c.secoRewritten) {
            EXPECT_EQ(seco().at("who"), Value("prim"));
        }
        EXPECT_FALSE(has("tovra_errorlog"));  // a good open removes the error-log marker
        EXPECT_TRUE(so->isExist());
        // the next flush counts on from the copy in use
        ASSERT_TRUE(so->flush());
        EXPECT_EQ(counter(prim()), inUse + 1);
    }
}

// Each case starts from two equal, good copies, spoils one of them and opens the store. The open
// has to name the error of the spoiled copy, leave the other copy's error at 0, take the data from
// the good one and restore the pair, all without denying the store.
TEST_F(StoreOpen, OneUnreadableCopyIsRebuiltFromTheOther) {
    Record good{{"savelastIterator", 40}, {"lv", 12}};
    std::vector<uint8_t> slot;
    // The bytes of one slot are built only for their size, which places the damage and the cut
    // inside the first slot of the primary made below. The spoiled primaries carry counter 99
    // against the good copy's 40 and have no lv, so a store that accepted one of them would prefer
    // it and fail the lv check.
    save::encodeSlot(Record{{"savelastIterator", 99}}, 1, slot);
    auto damaged = slotted(Record{{"savelastIterator", 99}});
    // One flipped bit leaves the length as it was, so only a check of the contents can notice it.
    // The truncated variant is cut from these same damaged bytes and is still expected to report
    // the end of the file, not the damage.
    damaged[slot.size() / 2] ^= 0x40;
    auto truncated = damaged;
    truncated.resize(slot.size() - 3);
    auto oldDamaged = save::encodeFile(Record{{"savelastIterator", 99}});
    oldDamaged[oldDamaged.size() / 2] ^= 0x40;
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        int status, primError, secoError;
    };
    // An entry with no rows and an entry that is absent both count as not found. The changed row
    // holds a perfectly decodable 13, so nothing but the entry's check can tell it from the saved
    // 12. The lambdas hold references and run later, inside the loop, which is why the byte
    // vectors above have to stay alive until the loop ends.
    const Case cases[] = {
        {"primary deleted", [&] { files.files.erase("tovra_prim"); }, MyFileObject::READ_SECO_ONLY,
         MyFileObject::ERROR_TYPE_NOTFOUND, 0},
        {"primary empty", [&] { files.put("tovra_prim", {}); }, MyFileObject::READ_SECO_ONLY,
         MyFileObject::ERROR_TYPE_READ_EOF, 0},
        {"primary truncated", [&] { files.put("tovra_prim", truncated); }, MyFileObject::READ_SECO_ONLY,
         MyFileObject::ERROR_TYPE_READ_EOF, 0},
        {"primary damaged", [&] { files.put("tovra_prim", damaged); }, MyFileObject::READ_SECO_ONLY,
         MyFileObject::ERROR_TYPE_READ_DEF, 0},
        {"earlier layout's primary damaged", [&] { files.put("tovra_prim", oldDamaged); },
         MyFileObject::READ_SECO_ONLY, MyFileObject::ERROR_TYPE_READ_DEF, 0},
        {"primary unreadable", [&] { files.faults.readError = true; }, MyFileObject::READ_SECO_ONLY,
         MyFileObject::ERROR_TYPE_READ_IO, 0},
        {"secondary emptied", [&] { kv.entries["tovra_seco"].rows.clear(); }, MyFileObject::READ_PRIM_ONLY, 0,
         MyFileObject::ERROR_TYPE_NOTFOUND},
        {"secondary missing", [&] { kv.entries.erase("tovra_seco"); }, MyFileObject::READ_PRIM_ONLY, 0,
         MyFileObject::ERROR_TYPE_NOTFOUND},
        {"secondary row damaged", [&] { kv.entries["tovra_seco"].rows["lv"] = {0x1c}; }, MyFileObject::READ_PRIM_ONLY,
         0, MyFileObject::ERROR_TYPE_READ_DEF},
        {"secondary row changed", [&] { kv.entries["tovra_seco"].rows["lv"] = save::encodeValue(13); },
         MyFileObject::READ_PRIM_ONLY, 0, MyFileObject::ERROR_TYPE_READ_DEF},
        {"secondary row lost", [&] { kv.entries["tovra_seco"].rows.erase("lv"); }, MyFileObject::READ_PRIM_ONLY, 0,
         MyFileObject::ERROR_TYPE_READ_DEF},
        {"secondary check row lost", [&] { kv.entries["tovra_seco"].rows.erase(save::kEntryCheckKey); },
         MyFileObject::READ_PRIM_ONLY, 0, MyFileObject::ERROR_TYPE_READ_DEF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files.files.clear();
        kv.entries.clear();
        files.faults = {};
        putMaster();
        putPrim(good);
        putSeco(good);
        // Has to come after both good copies are stored, since most of the cases change or erase
        // what was just put there.
        c.breakIt();
        auto so = reopen();
        // An injected read error should cover the open alone, so it is lifted before the repaired
        // copies are looked at.
        files.faults = {};
        EXPECT_EQ(so->FILE_STATUS, c.status);
        EXPECT_EQ(so->primErrorFlg, c.primError);
        EXPECT_EQ(so->secoErrorFlg, c.secoError);
        EXPECT_EQ(so->data.at("lv"), Value(12));
        EXPECT_EQ(so->DENY_FLG, 0);
        EXPECT_EQ(MyFileObject::ALERT_FLG, 0);  // the player sees nothing
        // the broken copy was written again from the good one
        EXPECT_EQ(prim().at("lv"), Value(12));
        EXPECT_EQ(seco().at("lv"), Value(12));
    }
}

// With no marker and no copies the open initialises: it writes the marker and both copies, and the
// record holds nothing but counter 1. The second half flushes once and opens again to show that
// the same items now count as an existing store.
TEST_F(StoreOpen, FirstStartCreatesFreshItems) {
    auto so = MyFileObject::getLocal("tovra");
    EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_INITIALIZE);
    EXPECT_FALSE(so->isExist());
    EXPECT_EQ(so->data, (Record{{"savelastIterator", 1}}));
    EXPECT_TRUE(has("tovra_master"));
    EXPECT_EQ(prim(), (Record{{"savelastIterator", 1}}));
    EXPECT_EQ(seco(), (Record{{"savelastIterator", 1}}));
    // size() reports the length of the stored primary file, not the number of keys in the record.
    EXPECT_EQ(so->size(), static_cast<int64_t>(files.files.at("tovra_prim").bytes.size()));
    EXPECT_EQ(so->MASSDATA_WRITE_COUNT_LOG, "ダミーデータ書き込み回数：0回");
    EXPECT_GT(MyFileObject::spaceAvailable(), 0);

    so->data["lv"] = 3;
    ASSERT_TRUE(so->flush());
    auto again = reopen();
    EXPECT_EQ(again->FILE_STATUS, MyFileObject::READ_SUCCESS);
    // Initialising wrote counter 1 to both copies and the flush wrote 2 to the primary only. The
    // primary therefore leads by 1, which is enough to be chosen and too little to have the
    // secondary rewritten.
    EXPECT_EQ(again->LOADED_NO, 1);
    EXPECT_EQ(again->data.at("lv"), Value(3));
    // The test never sets this key and the fresh record did not have it, so the store adds it by
    // itself. Exact comparisons with a record of the counter alone hold only for a store that has
    // not been flushed since it was initialised.
    EXPECT_EQ(again->data.at("used_mfo_version_no_logx"), Value("1.0.6"));
    EXPECT_TRUE(again->isExist());
}

TEST_F(StoreOpen, AFirstStartThatCannotWriteDeniesTheStoreAndShowsTheAlert) {
    // Only the file side fails here; the key-value store still works. During a first start that is
    // not enough, and the store is denied, whereas a later flush with the same fault is saved in
    // the secondary.
    files.faults.writeError = true;
    auto so = MyFileObject::getLocal("tovra");
    EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_INITIALIZE);
    EXPECT_EQ(so->DENY_FLG, 1);
    EXPECT_EQ(MyFileObject::ERROR_FLG, 1);
    EXPECT_EQ(MyFileObject::ALERT_FLG, 1);
    EXPECT_EQ(so->primErrorFlg, MyFileObject::ERROR_TYPE_WRITE_Error);
    EXPECT_EQ(so->data, (Record{{"savelastIterator", 1}}));
    // The denial belongs to the opened store and does not follow the state of the disk: with the
    // fault gone, flush still refuses.
    files.faults = {};
    EXPECT_FALSE(so->flush());
}

// A name maps to one shared store until it is closed. Closing empties the record without flushing
// it, takes the store's lifecycle handlers away and lets the next getLocal read the stored copies
// afresh.
TEST_F(StoreOpen, GetLocalGivesOneStoreANameAndCloseForgetsIt) {
    auto a = MyFileObject::getLocal("tovra");
    EXPECT_EQ(MyFileObject::getLocal("tovra"), a);
    EXPECT_NE(MyFileObject::getLocal("ng_ad_string"), a);
    a->data["lv"] = 8;
    ASSERT_TRUE(a->flush());
    a->data["lv"] = 9;  // not flushed: lost with the store
    // Counted while both stores are open. Closing one must lower the number by exactly 2, so each
    // store accounts for two deactivation handlers and those of the other store stay registered.
    size_t handlers = rt->lifecycle().handlerCount(engine::AppEvent::Deactivate);

    MyFileObject::close("tovra");
    EXPECT_EQ(a->CLOSED_FLG, 1);
    EXPECT_TRUE(a->data.empty());
    EXPECT_EQ(rt->lifecycle().handlerCount(engine::AppEvent::Deactivate), handlers - 2);
    auto b = MyFileObject::getLocal("tovra");
    // The old pointer is still held in this test, so its address cannot be used again and the
    // comparison really proves that a new object was made.
    EXPECT_NE(b, a);
    EXPECT_EQ(b->data.at("lv"), Value(8));  // read again from the stored items
    MyFileObject::close("no such store");   // nothing happens
}

// Code may still hold a pointer to a store after it was closed. Such a call must not touch the
// stored items or raise the alert, and it leaves one log line that names the store and tells how
// to get a working one.
TEST_F(StoreOpen, AClosedStoreDoesNothingButWarn) {
    auto so = MyFileObject::getLocal("tovra");
    MyFileObject::close("tovra");
    int writes = files.writes;
    log.lines.clear();
    EXPECT_FALSE(so->flush());
    so->clear();
    so->viewAlertMessage();
    so->test_PrimaryDelete();
    so->test_SecondaryDelete();
    EXPECT_EQ(files.writes, writes);
    EXPECT_TRUE(has("tovra_prim"));
    EXPECT_EQ(MyFileObject::ALERT_FLG, 0);
    // Five calls were made since the log was emptied, and each one must have warned exactly once.
    ASSERT_EQ(log.lines.size(), 5u);
    for (const auto& l : log.lines) {
        EXPECT_NE(l.find("closed store \"tovra\""), std::string::npos) << l;
        EXPECT_NE(l.find("until getLocal is called again"), std::string::npos) << l;
    }
}

TEST_F(StoreOpen, RefusesNamesThatCouldLeaveTheDirectory) {
    // The third name is built with an explicit length of 3, because a plain literal would end at
    // the zero byte and test just the name "x".
    for (const std::string& name : {std::string("../evil"), std::string("a/b"), std::string("x\0y", 3),
                                    std::string(".."), std::string("")}) {
        auto so = MyFileObject::getLocal(name);
        EXPECT_EQ(so->DENY_FLG, 1) << name;
        EXPECT_FALSE(so->flush()) << name;
    }
    // Refused names may not leave even a marker behind. They also raise no alert, unlike a first
    // start whose write fails, so a bad name does not stop the other stores.
    EXPECT_TRUE(files.files.empty());
    EXPECT_TRUE(kv.entries.empty());
    EXPECT_EQ(MyFileObject::ALERT_FLG, 0);
}

// ------------------------------------------------------------------ older layouts

TEST_F(StoreLayout, ChoosesOldDataByCounterAndDate) {
    using Date = std::optional<int64_t>;
    struct Case {
        const char* what;
        int primCounter, secoCounter;  // -1 none, -2: no such copy
        Date primDate, secoDate;
        const char* expected;          // the copy in use afterwards, or nullptr
        int status;
    };
    // A date of this value stands for a file whose date cannot be read. In the row that uses it
    // the secondary loses to a primary dated 100, so an unreadable date never beats a real one
    // there.
    const int64_t noDate = platform::fake::FakeFiles::kNoDate;
    const int carried = MyFileObject::READ_OLD_RESERVE;
    // A counter of 0 is treated like no counter at all: both mark old data. Between two old copies
    // the later date wins, so 100 against 200 picks the secondary and 300 against 200 the primary,
    // and equal dates go to the secondary. Carried data reports READ_OLD_RESERVE, while a copy
    // with a counter above 0 opens with the ordinary statuses.
    const Case cases[] = {
        {"old primary alone", -1, -2, 100, {}, "prim", carried},
        {"old primary with counter 0", 0, -2, 100, {}, "prim", carried},
        {"old secondary alone", -2, -1, {}, 100, "seco", carried},
        {"both old, secondary later", -1, 0, 100, 200, "seco", carried},
        {"both old, primary later", -1, 0, 300, 200, "prim", carried},
        {"both old, equal dates", -1, -1, 200, 200, "seco", carried},
        {"both old, secondary date unreadable", -1, -1, 100, noDate, "prim", carried},
        // a copy with a counter is of the current layout: it is used, the marker written again
        {"primary with a counter, marker lost", 3, -2, 100, {}, "prim", MyFileObject::READ_PRIM_ONLY},
        {"primary new, secondary old", 4, -1, 300, 200, "prim", MyFileObject::READ_SUCCESS},
    };
    // The marker is deliberately not put in place in any case. Its absence is what lets the open
    // consider the copies as data of an older layout, and the open must have written it by the
    // end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files.files.clear();
        kv.entries.clear();
        if (c.primCounter != -2) {
            Record p{{"who", "prim"}, {"lv", 5}};
            if (c.primCounter >= 0) p["savelastIterator"] = c.primCounter;
            files.put("tovra_prim", save::encodeFile(p), c.primDate);
        }
        if (c.secoCounter != -2) {
            Record s{{"who", "seco"}, {"lv", 6}};
            if (c.secoCounter >= 0) s["savelastIterator"] = c.secoCounter;
            putLegacy(s);
            kv.entries["tovra_seco"] = kv.entries["tovra"];  // an entry of the old layout: no check row
            // The entry was only borrowed from the legacy helper. Left under its own name it would
            // be a second source of old data beside the copy being tested.
            kv.entries.erase("tovra");
            files.put("tovra_seco", {}, c.secoDate);  // the old layout's plain file: only its date counts
        }
        auto so = reopen();
        EXPECT_TRUE(has("tovra_master"));
        if (!c.expected) {
            EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_INITIALIZE);
            EXPECT_EQ(so->data, (Record{{"savelastIterator", 1}}));
            continue;
        }
        EXPECT_EQ(so->FILE_STATUS, c.status);
        EXPECT_EQ(so->DENY_FLG, 0);
        EXPECT_EQ(so->data.at("who"), Value(c.expected));
        // both copies now hold the carried data, in this version's layout
        save::PrimaryLayout layout;
        save::Record ignored;
        ASSERT_EQ(save::decodePrimary(files.files.at("tovra_prim").bytes, ignored, layout), save::DecodeStatus::Ok);
        EXPECT_EQ(layout.version, save::kSlotVersion);
        save::Record checked;
        EXPECT_EQ(save::decodeEntry(kv.entries.at("tovra_seco").rows, checked), save::EntryCheck::Whole);
        EXPECT_EQ(prim().at("who"), Value(c.expected));
        EXPECT_EQ(seco().at("who"), Value(c.expected));
        // A second open must find an ordinary store. If the carried data had not been written
        // completely, or were carried over once more, the status would not be READ_SUCCESS.
        auto again = reopen();
        EXPECT_EQ(again->FILE_STATUS, MyFileObject::READ_SUCCESS);
        EXPECT_EQ(again->data.at("who"), Value(c.expected));
    }
}

// Date queries are counted to show that the open asks for them only to decide between candidates.
// One old copy alone needs none, two old copies need one each, and a single reserve file adds
// none.
TEST_F(StoreLayout, FileDatesAreAskedOnlyWhereTwoCopiesCompete) {
    files.put("tovra_prim", save::encodeFile(Record{{"who", "prim"}}));  // old data alone: no date to compare with
    reopen();
    // The count is not reset afterwards, so the 2 expected at the end is the total of the whole
    // test and also relies on this 0.
    EXPECT_EQ(files.dateQueries, 0);

    MyFileObject::forgetAll();
    files.files.clear();
    kv.entries.clear();
    // The dates 300 and 200 make the primary win, so the check of who below fails if the dates are
    // ignored and the tie rule for the secondary is applied.
    files.put("tovra_prim", save::encodeFile(Record{{"who", "prim"}}), 300);
    putLegacy(Record{{"who", "seco"}});
    kv.entries["tovra_seco"] = kv.entries["tovra"];
    kv.entries.erase("tovra");
    files.put("tovra_seco", {}, 200);
    files.put("tovra_reserve1", save::encodeFile(Record{{"exp", 5}}));
    auto so = reopen();
    EXPECT_EQ(so->data.at("who"), Value("prim"));
    EXPECT_EQ(files.dateQueries, 2);  // the two old copies; the lone reserve needs none
    EXPECT_FALSE(has("tovra_reserve1"));
}

// The legacy entry is stored under the bare store name. It is merged into the record when its
// install value says the game was installed, the result is flushed in the same open, and the entry
// itself is left untouched.
TEST_F(StoreLayout, MergesTheLegacyStoreOnce) {
    putLegacy(Record{{"install", 1}, {"lv", 7}, {"unic_id", "abc"}});
    auto so = MyFileObject::getLocal("tovra");
    EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_OLD_RESERVE);
    EXPECT_EQ(so->data.at("lv"), Value(7));
    EXPECT_EQ(so->data.at("oldLocalStoreConvertedFlg"), Value(1));
    EXPECT_EQ(prim().at("unic_id"), Value("abc"));  // flushed at once

    // The legacy lv is raised from 7 to 50 so that a second merge would show: the store must still
    // say 7 while the legacy entry keeps its 50.
    putLegacy(Record{{"install", 1}, {"lv", 50}});  // the legacy entry is never merged again
    auto again = reopen();
    EXPECT_EQ(again->FILE_STATUS, MyFileObject::READ_SUCCESS);
    EXPECT_EQ(again->data.at("lv"), Value(7));
    EXPECT_EQ(seco("tovra").at("lv"), Value(50));  // and never changed

    MyFileObject::forgetAll();
    files.files.clear();
    kv.entries.clear();
    // Here install is the string "0", not a number, and it has to count as not installed. The
    // store then starts fresh, as if the entry were not there.
    putLegacy(Record{{"install", "0"}, {"lv", 7}});  // not installed: nothing to carry
    auto fresh = MyFileObject::getLocal("tovra");
    EXPECT_EQ(fresh->FILE_STATUS, MyFileObject::READ_INITIALIZE);
    EXPECT_EQ(fresh->data.count("lv"), 0u);
}

TEST_F(StoreLayout, MergesTheNewerReserveFileAndRemovesBoth) {
    struct Case {
        const char* what;
        bool first, second;        // present
        bool firstOk, secondOk;    // readable
        int64_t firstDate, secondDate;
        const char* expected;      // nullptr: nothing merged
    };
    // The later date wins, but only among files that can be read: a damaged first file dated 300
    // loses to a good second one dated 200. Equal dates go to the first file, the opposite of the
    // tie between old copies, where the secondary wins.
    const Case cases[] = {
        {"both, second later", true, true, true, true, 100, 200, "r2"},
        {"both, first later", true, true, true, true, 300, 200, "r1"},
        {"both, equal dates", true, true, true, true, 200, 200, "r1"},
        {"first damaged", true, true, false, true, 300, 200, "r2"},
        {"second damaged", true, true, true, false, 100, 200, "r1"},
        {"only the second", false, true, false, true, 0, 200, "r2"},
        {"both damaged", true, true, false, false, 100, 200, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files.files.clear();
        kv.entries.clear();
        putMaster();
        putPrim(Record{{"savelastIterator", 20}, {"lv", 30}, {"who", "store"}});
        putSeco(Record{{"savelastIterator", 20}, {"lv", 30}, {"who", "store"}});
        // Writes a reserve file that overlaps the store in who and adds exp. A damaged one is the
        // same file cut down to 5 bytes, so it is present and dated but cannot be decoded.
        auto reserve = [&](const char* name, bool ok, int64_t date, const char* who) {
            auto bytes = save::encodeFile(Record{{"who", who}, {"exp", 5}});
            if (!ok) bytes.resize(5);
            files.put(name, bytes, date);
        };
        if (c.first) reserve("tovra_reserve1", c.firstOk, c.firstDate, "r1");
        if (c.second) reserve("tovra_reserve2", c.secondOk, c.secondDate, "r2");
        auto so = reopen();
        // Both files go in every case, including the loser, the damaged one and the pair of which
        // neither could be merged. A file left behind would be merged at a later open over newer
        // data.
        EXPECT_FALSE(has("tovra_reserve1"));
        EXPECT_FALSE(has("tovra_reserve2"));
        EXPECT_EQ(so->data.at("lv"), Value(30));  // keys the reserve does not hold stay
        if (!c.expected) {
            EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_SUCCESS);
            EXPECT_EQ(so->data.at("who"), Value("store"));
            continue;
        }
        EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_OLD_RESERVE);
        EXPECT_EQ(so->data.at("who"), Value(c.expected));
        EXPECT_EQ(prim().at("who"), Value(c.expected));  // flushed
        // Both copies started at 20, and the merge is saved by a single flush, hence 21.
        EXPECT_EQ(counter(prim()), 21);
    }
}

// ------------------------------------------------------------------ flushing

TEST_F(StoreFlush, TheTargetFollowsTheLockAndTheLifecycleState) {
    // ignore is the lock to one copy: 0 for none, 1 for the primary, 2 for the secondary. written
    // is also the expected result of flush, which returns false exactly when nothing is written.
    struct Case {
        int ignore, activation, exit;
        int written;  // 0 nothing, 1 primary, 2 secondary
        int lastWriteNo;
    };
    // Without a lock the activation state decides: 0 writes the primary, 1 the secondary, and 2
    // the secondary only if an exit was announced, otherwise nothing. With a lock, the locked copy
    // is written whatever the other two flags say, and LAST_WRITE_NO is left alone, so the mark 7
    // survives.
    const Case cases[] = {
        {0, 0, 0, 1, 1}, {0, 0, 1, 1, 1}, {0, 1, 0, 2, 2}, {0, 1, 1, 2, 2}, {0, 2, 1, 2, 2},
        {0, 2, 0, 0, 7}, {1, 0, 0, 1, 7}, {1, 1, 0, 1, 7}, {1, 2, 0, 1, 7}, {2, 0, 0, 2, 7},
        {2, 2, 1, 2, 7},
    };
    auto so = MyFileObject::getLocal("tovra");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "IGNORE " << c.ignore << " activation " << c.activation << " exit " << c.exit);
        so->IGNORE_FLG = c.ignore;
        so->activationFlg = c.activation;
        so->exitFlg = c.exit;
        so->LAST_WRITE_NO = 7;  // a mark: which rows change it
        int fileWrites = files.writes, kvWrites = kv.writes, before = so->loaded_iterator;
        EXPECT_EQ(so->flush(), c.written != 0);
        // The counter rises even in the row where nothing is written. Counters on disk can
        // therefore skip numbers, and a test must not expect them to be consecutive.
        EXPECT_EQ(so->loaded_iterator, before + 1);
        EXPECT_EQ(files.writes - fileWrites, c.written == 1 ? 1 : 0);
        EXPECT_EQ(kv.writes - kvWrites, c.written == 2 ? 1 : 0);
        EXPECT_EQ(so->LAST_WRITE_NO, c.lastWriteNo);
        if (c.written == 1) {
            EXPECT_EQ(counter(prim()), so->loaded_iterator);
        }
        if (c.written == 2) {
            EXPECT_EQ(counter(seco()), so->loaded_iterator);
        }
        // the store never locks itself to one copy
        EXPECT_EQ(so->IGNORE_FLG, c.ignore);
    }
}

// Plays the whole cycle through real lifecycle events: playing, deactivation, background,
// activation, and at last an exit from the background. activationFlg goes from 0 to 1 to 2 and
// back to 0, and the copy being written follows it as in the table of the test before.
TEST_F(StoreFlush, TheRootsDeactivationFlushGoesToTheSecondary) {
    auto so = MyFileObject::getLocal("tovra");
    bool rootFlushed = false;
    // This handler is added after the store was opened, yet it must see activationFlg at 1, and 2
    // is expected only once the dispatch is over. If the store moved on to 2 before this handler
    // ran, the flush in it would be refused and lastAppData lost.
    auto rootHandler = rt->lifecycle().add(engine::AppEvent::Deactivate, [&] {
        so->data["lastAppData"] = 1700000000;
        rootFlushed = so->flush();
        EXPECT_EQ(so->activationFlg, 1);
    });
    so->data["lv"] = 4;
    ASSERT_TRUE(so->flush());  // while playing: the primary
    EXPECT_EQ(so->LAST_WRITE_NO, 1);
    int fileWrites = files.writes;
    rt->lifecycle().dispatch(engine::AppEvent::Deactivate);
    EXPECT_TRUE(rootFlushed);
    EXPECT_EQ(files.writes, fileWrites);
    EXPECT_EQ(seco().at("lastAppData"), Value(1700000000));
    EXPECT_EQ(so->activationFlg, 2);
    EXPECT_EQ(so->LAST_WRITE_NO, 2);

    // In the background, after every deactivation handler and with no exit announced:
    // nothing is written; after the next activation the primary is written again.
    int kvWrites = kv.writes;
    EXPECT_FALSE(so->flush());
    EXPECT_EQ(files.writes, fileWrites);
    EXPECT_EQ(kv.writes, kvWrites);
    EXPECT_EQ(so->IGNORE_FLG, 0);
    rt->lifecycle().dispatch(engine::AppEvent::Activate);
    EXPECT_EQ(so->activationFlg, 0);
    so->data["lv"] = 5;
    ASSERT_TRUE(so->flush());
    EXPECT_EQ(prim().at("lv"), Value(5));

    // Exiting while in the background writes the secondary.
    rootHandler.reset();
    auto other = reopen();
    rt->lifecycle().dispatch(engine::AppEvent::Deactivate);
    // The deactivation left activationFlg at 2, where a flush is refused. The exit announcement
    // turns this into a write to the secondary.
    rt->lifecycle().dispatch(engine::AppEvent::Exiting);
    EXPECT_EQ(other->exitFlg, 1);
    other->data["lv"] = 6;
    EXPECT_TRUE(other->flush());
    EXPECT_EQ(seco().at("lv"), Value(6));
    EXPECT_EQ(other->IGNORE_FLG, 0);
}

TEST_F(StoreFlush, APrimaryFlushAsksTheFreeSpaceOnceAfterTheWrite) {
    auto so = MyFileObject::getLocal("tovra");
    // With a fixed capacity the free space can be calculated exactly. The note of 5000 characters
    // makes the stored copy clearly larger, so a figure taken before the write would be too high.
    files.faults.capacity = 100'000;
    so->data["note"] = std::string(5000, 'x');
    int asked = files.spaceQueries;
    ASSERT_TRUE(so->flush());
    EXPECT_EQ(files.spaceQueries - asked, 1);
    EXPECT_EQ(MyFileObject::spaceAvailable(), static_cast<double>(100'000 - files.used()));  // the new copy counted
}

TEST_F(StoreFlush, TheSecondaryBecomesAnExactCopyOfTheRecord) {
    auto so = MyFileObject::getLocal("tovra");
    so->data["a"] = 1;
    so->data["b"] = 2;
    // Set by hand to send the flushes to the secondary without going through a deactivation.
    so->activationFlg = 1;
    ASSERT_TRUE(so->flush());
    // The second flush has to remove the row for b from the stored entry. Merely writing the rows
    // that still exist would bring b back at the next open.
    so->data.erase("b");
    so->data[save::kEntryCheckKey] = "a record key of the store's own name is not saved";
    ASSERT_TRUE(so->flush());
    // Copied after the flush, because flush itself raises the counter in the record and the entry
    // must match that value.
    Record want = so->data;
    want.erase(save::kEntryCheckKey);
    EXPECT_EQ(seco(), want);
    Record checked;
    EXPECT_EQ(save::decodeEntry(kv.entries.at("tovra_seco").rows, checked), save::EntryCheck::Whole);
}

TEST_F(StoreFlush, RecordsAnEventForEveryCopyWrittenAndEveryFailedFlush) {
    auto so = MyFileObject::getLocal("tovra");  // initialise writes both copies
    so->flush();
    files.faults.writeError = true;
    so->flush();  // the primary fails, the secondary takes the record
    kv.faults.pendingWrite = true;
    so->flush();  // both fail: the low-storage state and its alert
    so->flush();  // refused from then on
    // The lines are compared as exact text and in order, so a new field or event changes this
    // list. Counter 1 appears twice from the initialising, 2 is the good flush, and 3 arrives in
    // the secondary after the primary failed. Failed writes carry an error and a reason in place
    // of the counter, and the refused flush names no copy at all. The frame stays 0 because the
    // test never steps.
    const char* want[] = {
        R"({"frame":0,"type":"flush","store":"tovra","copy":"primary","ok":true,"counter":1})",
        R"({"frame":0,"type":"flush","store":"tovra","copy":"secondary","ok":true,"counter":1})",
        R"({"frame":0,"type":"flush","store":"tovra","copy":"primary","ok":true,"counter":2})",
        R"({"frame":0,"type":"flush","store":"tovra","copy":"primary","ok":false,"error":4,"why":"write error"})",
        R"({"frame":0,"type":"flush","store":"tovra","copy":"secondary","ok":true,"counter":3})",
        R"({"frame":0,"type":"flush","store":"tovra","copy":"primary","ok":false,"error":4,"why":"write error"})",
        R"({"frame":0,"type":"flush","store":"tovra","copy":"secondary","ok":false,"error":4,"why":"pending"})",
        R"({"frame":0,"type":"popup","name":"MfoAlertDialog","open":true})",
        R"({"frame":0,"type":"flush","store":"tovra","copy":"none","ok":false,"why":"alert"})",
    };
    // Must stop the test on a mismatch: with more events than expected lines, the loop would read
    // past the end of the array.
    ASSERT_EQ(events.size(), std::size(want));
    for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i], want[i]) << i;
}

TEST_F(StoreFlush, ClearStartsOverWithAnEmptyRecord) {
    auto so = MyFileObject::getLocal("tovra");
    so->data["lv"] = 40;
    so->flush();
    files.put("tovra_errorlog", {1, 0, 0, 0});
    so->clear();
    EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_SUCCESS);
    EXPECT_EQ(so->data, (Record{{"savelastIterator", 1}}));
    EXPECT_EQ(prim(), (Record{{"savelastIterator", 1}}));
    EXPECT_EQ(seco(), (Record{{"savelastIterator", 1}}));
    EXPECT_FALSE(has("tovra_errorlog"));
    EXPECT_TRUE(has("tovra_master"));
    // The marker is still there when both copies are removed, so the reopen reports READ_FAILURE
    // and not a first start. The marker is what separates lost data from data that never existed.
    so->test_PrimaryDelete();
    so->test_SecondaryDelete();
    auto again = reopen();
    EXPECT_EQ(again->FILE_STATUS, MyFileObject::READ_FAILURE);
}

TEST_F(StoreFlush, WritesEveryElementToTheDebugLog) {
    auto so = MyFileObject::getLocal("tovra");
    so->data["ngArray"] = save::Array{"a", save::Value()};
    so->data["lv"] = 2;
    // Emptied so that only the lines written by the dump itself can satisfy the checks. Arrays are
    // expected as one line per index, with an empty value shown as undefined.
    log.lines.clear();
    so->writeHaveAllElements();
    EXPECT_TRUE(log.contains("lv = 2"));
    EXPECT_TRUE(log.contains("ngArray[0] = \"a\""));
    EXPECT_TRUE(log.contains("ngArray[1] = undefined"));
}

// ------------------------------------------------------------------ faults

TEST_F(StoreFaults, AFailedCopyIsReplacedByTheOtherAndTriedAgainNextTime) {
    auto so = MyFileObject::getLocal("tovra");
    ASSERT_TRUE(so->flush());
    files.faults.failWriteNumber = 1;  // one write error
    so->data["lv"] = 2;
    int kvWrites = kv.writes;
    EXPECT_TRUE(so->flush());  // saved: in the secondary
    EXPECT_EQ(kv.writes, kvWrites + 1);
    EXPECT_EQ(seco().at("lv"), Value(2));
    EXPECT_EQ(so->primErrorFlg, MyFileObject::ERROR_TYPE_WRITE_Error);
    EXPECT_EQ(so->IGNORE_FLG, 0);
    EXPECT_EQ(MyFileObject::LESS_MEMORY_FLG, 0);
    EXPECT_EQ(MyFileObject::ALERT_FLG, 0);
    so->data["lv"] = 3;
    EXPECT_TRUE(so->flush());  // the primary again
    EXPECT_EQ(kv.writes, kvWrites + 1);
    EXPECT_EQ(prim().at("lv"), Value(3));
    // Initialising and the three flushes use counters 1 to 4: the secondary took 3 and the primary
    // then took 4. The primary leads by 1, so the reopen finds lv 3 there and not the 2 held by
    // the secondary.
    auto again = reopen();
    EXPECT_EQ(again->data.at("lv"), Value(3));
}

// For each fault, a good flush first gives the target copy a known content, then the fault is
// switched on and lv 2 is flushed. One failing copy is covered by the other and leaves no lasting
// state. If both fail, saving stops for every store and does not resume when the faults are
// lifted.
TEST_F(StoreFaults, EachFaultHasItsOutcome) {
    struct Case {
        const char* what;
        std::function<void()> inject;
        bool secondary;    // the flush is meant for the secondary
        bool bothFail;     // the other copy fails too: the low-storage state
    };
    const Case cases[] = {
        {"write error", [&] { files.faults.writeError = true; }, false, false},
        {"short write", [&] { files.faults.shortWrite = 10; }, false, false},
        {"close error", [&] { files.faults.closeError = true; }, false, false},
        {"key-value store throws", [&] { kv.faults.failWrite = true; }, true, false},
        {"key-value store wants room", [&] { kv.faults.pendingWrite = true; }, true, false},
        {"both copies fail", [&] { files.faults.writeError = kv.faults.failWrite = true; }, false, true},
        {"both copies fail at the deactivation", [&] { files.faults.writeError = kv.faults.pendingWrite = true; }, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files.files.clear();
        kv.entries.clear();
        files.faults = {};
        kv.faults = {};
        // The case before may have left the low-storage state and its alert behind, and both are
        // shared by all stores. The first flush of the next case can succeed only because the
        // reopen clears them.
        auto so = reopen();
        auto other = MyFileObject::getLocal("ng_ad_string");
        so->data["lv"] = 1;
        if (c.secondary) so->activationFlg = 1;
        ASSERT_TRUE(so->flush());
        // Kept to prove that a failed write does not spoil what was saved earlier. This matters
        // most for the short write, which breaks off partway and must still leave the old record
        // readable.
        Record before = c.secondary ? seco() : prim();
        c.inject();
        so->data["lv"] = 2;
        EXPECT_EQ(so->flush(), !c.bothFail);
        EXPECT_EQ(c.secondary ? seco() : prim(), before);  // the failed copy is as it was
        if (!c.bothFail) {
            EXPECT_EQ((c.secondary ? prim() : seco()).at("lv"), Value(2));  // the other one took it
        }
        EXPECT_EQ(MyFileObject::LESS_MEMORY_FLG, c.bothFail ? 1 : 0);
        EXPECT_EQ(MyFileObject::ALERT_FLG, c.bothFail ? 1 : 0);
        EXPECT_EQ(so->IGNORE_FLG, 0);
        files.faults = {};
        kv.faults = {};
        // the low-storage state stops every store; otherwise the next flush works again
        EXPECT_EQ(so->flush(), !c.bothFail);
        EXPECT_EQ(other->flush(), !c.bothFail);
        if (c.bothFail) {
            size_t handlers = rt->lifecycle().handlerCount(engine::AppEvent::Deactivate);
            // A store opened in the low-storage state is an inert object: it loads nothing,
            // registers no handlers, refuses to flush and leaves no marker.
            auto late = MyFileObject::getLocal("late");
            EXPECT_TRUE(late->data.empty());
            EXPECT_EQ(rt->lifecycle().handlerCount(engine::AppEvent::Deactivate), handlers);
            EXPECT_FALSE(late->flush());
            EXPECT_FALSE(has("late_master"));
        }
    }
}

TEST_F(StoreFaults, AFullDiskStillLetsThePrimaryBeOverwritten) {
    auto so = MyFileObject::getLocal("tovra");
    files.faults.capacity = files.used();  // not one byte more
    so->data["lv"] = 5;
    EXPECT_TRUE(so->flush());  // the slot keeps its size
    EXPECT_EQ(prim().at("lv"), Value(5));
    so->data["note"] = std::string(9000, 'x');  // outgrows its slot: a whole new file is refused
    kv.faults.pendingWrite = true;              // and the secondary has no room either
    EXPECT_FALSE(so->flush());
    EXPECT_EQ(MyFileObject::LESS_MEMORY_FLG, 1);
    EXPECT_EQ(MyFileObject::trouble, MyFileObject::Trouble::NoSpace);
    // A refused replacement must leave the old file in place, so the record of the last good flush
    // is still readable.
    EXPECT_EQ(prim().at("lv"), Value(5));
}

TEST_F(StoreFaults, AKeyValueStoreThatFailsAtOpenShowsTheAlert) {
    putMaster();
    putPrim(Record{{"savelastIterator", 3}, {"lv", 9}});
    // The whole key-value store fails here, which is treated differently from a missing entry. A
    // missing entry is an error of that copy and is quietly rebuilt; this is a storage fault that
    // stops saving and shows the alert, though the primary's data is still loaded.
    kv.faults.failRead = true;
    auto so = MyFileObject::getLocal("tovra");
    EXPECT_EQ(MyFileObject::LESS_MEMORY_FLG, 1);
    EXPECT_EQ(so->secoErrorFlg, 0);  // no error of the copy itself
    EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_PRIM_ONLY);
    EXPECT_EQ(so->data.at("lv"), Value(9));
    EXPECT_EQ(MyFileObject::ALERT_FLG, 1);
    EXPECT_FALSE(so->flush());
}

TEST_F(StoreFaults, ACloseErrorWhileReadingKeepsTheDataButEntersLowStorage) {
    putMaster();
    putPrim(Record{{"savelastIterator", 8}, {"lv", 9}});
    putSeco(Record{{"savelastIterator", 2}});
    // The bytes have already been read when the close fails, so the record with counter 8 is used
    // as usual. The error still counts as a storage fault, which stops later saving.
    files.faults.closeError = true;
    auto so = MyFileObject::getLocal("tovra");
    EXPECT_EQ(so->LOADED_NO, 1);
    EXPECT_EQ(so->data.at("lv"), Value(9));
    EXPECT_EQ(MyFileObject::LESS_MEMORY_FLG, 1);
    EXPECT_EQ(MyFileObject::ALERT_FLG, 1);
}

// ------------------------------------------------------------------ the alert

TEST_F(StoreAlert, BothCopiesUnreadableShowsTheAlertAndTwoPressesInitialiseEveryStore) {
    // The marker together with an empty primary file and an entry without rows makes a store that
    // existed but cannot be read. That leads to READ_FAILURE and the alert, where missing items
    // without a marker would lead to a quiet first start.
    putMaster();
    files.put("tovra_prim", {});
    putSeco(Record{});
    kv.entries["tovra_seco"].rows.clear();
    // Opened before the failing store and healthy in itself. It shows that the alert blocks stores
    // other than the one that caused it, and that the confirmed initialisation resets them too,
    // both in memory and on disk.
    auto other = MyFileObject::getLocal("ng_ad_string");
    other->data["ngArray"] = save::Array{"x"};
    auto so = MyFileObject::getLocal("tovra");
    EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_FAILURE);
    EXPECT_EQ(so->primErrorFlg, MyFileObject::ERROR_TYPE_READ_EOF);
    EXPECT_EQ(so->secoErrorFlg, MyFileObject::ERROR_TYPE_NOTFOUND);
    EXPECT_TRUE(has("tovra_errorlog"));
    EXPECT_EQ(so->DENY_FLG, 1);
    EXPECT_EQ(so->data, (Record{{"savelastIterator", 1}}));
    EXPECT_FALSE(so->isExist());
    EXPECT_FALSE(so->flush());
    EXPECT_FALSE(other->flush());  // the alert stops every store

    // The alert is on the stage, on top, visible, at frame 1.
    auto& root = rt->stage().root();
    ASSERT_EQ(so->parent(), &root);
    EXPECT_EQ(root.getChildAt(root.numChildren() - 1), so.get());
    EXPECT_TRUE(so->visible);
    MfoAlertDialog* alert = so->alertDialog();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(MyFileObject::RESET_DIALOG_FLG, 1);
    EXPECT_EQ(alert->dialog->currentFrame(), 1);
    EXPECT_FALSE(alert->restart_dialog->visible);
    EXPECT_EQ(alert->dialog->message_text->text(), MfoAlertDialog::alertText());
    so->viewAlertMessage();  // already showing: nothing changes
    EXPECT_EQ(alert->dialog->currentFrame(), 1);

    // The point is taken once and used for all three taps, because the last one has to hit the
    // place where the button was after its dialog has been hidden.
    engine::Point btn = centre(alert->dialog->init_btn);
    tap(btn.x, btn.y);
    // The first press only asks for confirmation: the flag goes from 1 to 2, the text changes, and
    // the error-log marker must still be there. The second press moves it to 3, initialises the
    // stores and shows the restart dialog.
    EXPECT_EQ(MyFileObject::RESET_DIALOG_FLG, 2);
    EXPECT_EQ(alert->dialog->currentFrame(), 2);
    EXPECT_EQ(alert->dialog->message_text->text(), MfoAlertDialog::confirmText());
    EXPECT_TRUE(has("tovra_errorlog"));

    tap(btn.x, btn.y);
    EXPECT_EQ(MyFileObject::RESET_DIALOG_FLG, 3);
    EXPECT_TRUE(alert->restart_dialog->visible);
    EXPECT_FALSE(alert->dialog->visible);
    EXPECT_FALSE(has("tovra_errorlog"));
    EXPECT_EQ(prim(), (Record{{"savelastIterator", 1}}));
    EXPECT_EQ(prim("ng_ad_string_prim"), (Record{{"savelastIterator", 1}}));
    EXPECT_EQ(other->data, (Record{{"savelastIterator", 1}}));
    EXPECT_FALSE(so->flush());  // the running app saves nothing more
    tap(btn.x, btn.y);          // the button is gone
    EXPECT_EQ(MyFileObject::RESET_DIALOG_FLG, 3);

    auto next = reopen();
    EXPECT_EQ(next->FILE_STATUS, MyFileObject::READ_SUCCESS);
    EXPECT_EQ(next->data, (Record{{"savelastIterator", 1}}));
    EXPECT_EQ(MyFileObject::ALERT_FLG, 0);
    EXPECT_TRUE(next->flush());
}

// The order of the stage's children decides what is seen and what gets the touch, and the last
// child is on top. Scenes come and go without knowing about the alert, so its position is restored
// in the frame step, not only when it is first shown.
TEST_F(StoreAlert, StaysAboveEveryLaterSceneAndBelowTheFullscreenAd) {
    auto& root = rt->stage().root();
    int sceneTaps = 0;
    auto scene = std::make_shared<engine::Sprite>();
    // The rectangle covers the point tapped below, so a tap that got past the alert would be
    // counted in sceneTaps.
    scene->addChild(engine::Shape::rect(640, 960, 0xFF00FF00));
    scene->on(engine::PointerType::Tap, [&](engine::PointerEvent&) { ++sceneTaps; });
    root.addChild(scene);

    putMaster();  // master without copies: the alert
    auto so = MyFileObject::getLocal("tovra");
    ASSERT_EQ(MyFileObject::ALERT_FLG, 1);
    EXPECT_EQ(root.getChildAt(root.numChildren() - 1), so.get());

    // a new scene replaces the old one in the same frame
    root.removeChild(scene.get());
    auto next = std::make_shared<engine::Sprite>();
    next->addChild(engine::Shape::rect(640, 960, 0xFF0000FF));
    next->on(engine::PointerType::Tap, [&](engine::PointerEvent&) { ++sceneTaps; });
    root.addChild(next);
    // The new scene was added last and lies above the alert until this step moves the alert back
    // to the end.
    step();
    EXPECT_EQ(root.getChildAt(root.numChildren() - 1), so.get());
    tap(20, 20);  // the dim takes the touch
    EXPECT_EQ(sceneTaps, 0);

    // the fullscreen ad frame goes above the alert
    auto ad = std::make_shared<engine::Sprite>();
    ad->addChild(engine::Shape::rect(640, 960, 0xFFFFFFFF));
    root.addChild(ad);
    MyFileObject::zengamenFrame = [&] { return ad.get(); };
    step();
    size_t n = root.numChildren();
    EXPECT_EQ(root.getChildAt(n - 1), ad.get());
    EXPECT_EQ(root.getChildAt(n - 2), so.get());
    // The first round would pass without any reordering, since the ad was added last anyway. This
    // sprite lands on top of both, so now the step has to lift the alert and the ad, in that
    // order.
    root.addChild(std::make_shared<engine::Sprite>());
    step();
    n = root.numChildren();
    EXPECT_EQ(root.getChildAt(n - 1), ad.get());
    EXPECT_EQ(root.getChildAt(n - 2), so.get());
}

// alertRoot is a hook that returns the container for the alert. With a container set, the alert
// becomes its child instead of a child of the stage root.
TEST_F(StoreAlert, GoesIntoTheApplicationRootWhenOneIsSet) {
    auto main = std::make_shared<engine::Sprite>();
    rt->stage().root().addChild(main);
    MyFileObject::alertRoot = [&] { return main.get(); };
    putMaster();
    auto so = MyFileObject::getLocal("tovra");
    EXPECT_EQ(so->parent(), main.get());
    // With the hook returning null the open fails just the same, but ALERT_FLG stays 0: the flag
    // tells that an alert is being shown, not merely that the data could not be read.
    MyFileObject::alertRoot = [] { return nullptr; };  // no root: nothing is shown
    MyFileObject::forgetAll();
    putMaster();
    // The second open needs the same start as the first, a marker without a primary, whatever the
    // first open may have stored.
    files.files.erase("tovra_prim");
    auto again = MyFileObject::getLocal("tovra");
    EXPECT_EQ(again->parent(), nullptr);
    EXPECT_EQ(MyFileObject::ALERT_FLG, 0);
}
