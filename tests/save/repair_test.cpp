// The save store mending what it finds, on fake storage: a damaged key-value store set
// aside, a whole slot 1 behind a damaged slot 0, records past the codec's limits refused
// before anything is written, a copy that keeps failing told once, and primaries that
// are no regular file or longer than any save.
#include <gtest/gtest.h>

#include <functional>

#include "game/save/MfoAlertDialog.h"
#include "tests/save/StoreFixture.h"

using save::Record;
using save::Value;

// Adds a count of matching event lines to the fake storage, because these tests care how often
// something is told: a message sent twice must fail as surely as one never sent.
class StoreRepair : public FakeStoreTest {
protected:
    // The event lines that contain `part`.
    size_t countOf(const std::string& part) const {
        size_t n = 0;
        // Each comparison adds 0 or 1, so a line that contains the text twice still counts once.
        for (const auto& e : events) n += e.find(part) != std::string::npos;
        return n;
    }
};
using StoreLimits = StoreRepair;

namespace {

// Wraps from the inside out: two levels around 1 give [[1]], and zero levels give the value
// unchanged.
Value nestedIn(int levels, Value inner) {
    for (int i = 0; i < levels; ++i) inner = Value(save::Array{std::move(inner)});
    return inner;
}

}  // namespace

// ------------------------------------------------------------------ a damaged key-value store

TEST_F(StoreRepair, ADamagedKeyValueStoreIsSetAsideWhenThePrimaryIsWhole) {
    // Records built from different numbers differ, so comparing the data later tells which copy it
    // came from: 40 is the primary, 41 the secondary.
    Record kept = savetest::realisticRecord(40);
    putMaster();
    putPrim(kept);
    putSeco(savetest::realisticRecord(41));
    // Set after the secondary was put, so the damaged store has an entry in it that can be looked
    // for in the copy set aside.
    kv.faults.damaged = true;
    auto so = reopen();
    EXPECT_EQ(so->data, kept);
    EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_PRIM_ONLY);
    EXPECT_EQ(so->secoErrorFlg, MyFileObject::ERROR_TYPE_READ_DEF);
    EXPECT_EQ(MyFileObject::LESS_MEMORY_FLG, 0);
    EXPECT_EQ(MyFileObject::ALERT_FLG, 0);
    // the damaged data is kept whole, the fresh store holds the entry from the record
    ASSERT_EQ(kv.keptAside.size(), 1u);
    EXPECT_EQ(kv.keptAside[0].count("tovra_seco"), 1u);
    // The fresh entry holds record 40, taken from the primary, and not the 41 that the damaged
    // store had.
    EXPECT_EQ(seco(), kept);
    size_t told = 0;
    for (const auto& line : log.lines) told += line.find("kept as fake.damaged-1") != std::string::npos;
    EXPECT_EQ(told, 1u);
    so->data["lv"] = 9;
    EXPECT_TRUE(so->flush());
    // With this flag set the flush goes to the secondary first. The two flushes together therefore
    // exercise both copies, and the next open must find both whole.
    so->activationFlg = 1;
    EXPECT_TRUE(so->flush());
    auto again = reopen();
    EXPECT_EQ(again->FILE_STATUS, MyFileObject::READ_SUCCESS);
    EXPECT_EQ(again->data.at("lv"), Value(9));
}

// The counterpart of the test above: with the primary unreadable as well, nothing whole is left to
// refill a fresh store from. The open reports a failure and raises the alert, and the damaged
// store stays where it is until the player gives the data up.
TEST_F(StoreRepair, ADamagedKeyValueStoreIsKeptAsItIsWithoutAWholePrimaryUntilThePlayerInitialises) {
    putMaster();
    files.put("tovra_prim", {1, 2, 3});  // unreadable
    putSeco(savetest::realisticRecord(42));
    kv.faults.damaged = true;
    auto so = reopen();
    EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_FAILURE);
    EXPECT_TRUE(kv.keptAside.empty());  // perhaps the last place the data is
    EXPECT_EQ(MyFileObject::ALERT_FLG, 1);
    EXPECT_EQ(MyFileObject::LESS_MEMORY_FLG, 0);
    // initialising gives the data up: the damaged store is set aside, kept, and saving works
    MfoAlertDialog* alert = so->alertDialog();
    ASSERT_NE(alert, nullptr);
    // Initialising takes two presses of the button. Its centre is worked out anew for each, so the
    // second tap goes to where the button is then.
    for (int press = 0; press < 2; ++press) {
        engine::Point c = centre(alert->dialog->init_btn);
        tap(c.x, c.y);
    }
    ASSERT_EQ(MyFileObject::RESET_DIALOG_FLG, 3);
    ASSERT_EQ(kv.keptAside.size(), 1u);
    EXPECT_EQ(kv.keptAside[0].count("tovra_seco"), 1u);
    auto next = reopen();
    EXPECT_EQ(next->FILE_STATUS, MyFileObject::READ_SUCCESS);
    EXPECT_EQ(MyFileObject::ALERT_FLG, 0);
    next->data["lv"] = 3;
    EXPECT_TRUE(next->flush());
}

// No master, primary or secondary is put, so the open counts as a first start and not as a loss:
// the damaged store is set aside without an alert.
TEST_F(StoreRepair, AFirstStartOnADamagedKeyValueStoreSetsItAsideAndSaves) {
    kv.faults.damaged = true;
    auto so = reopen();
    EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_INITIALIZE);
    EXPECT_EQ(so->DENY_FLG, 0);
    EXPECT_EQ(MyFileObject::ALERT_FLG, 0);
    EXPECT_EQ(kv.keptAside.size(), 1u);
    // A counter of 1 before any flush by the test shows that the open itself wrote the entry into
    // the fresh store.
    EXPECT_EQ(counter(seco()), 1);
    so->data["lv"] = 2;
    EXPECT_TRUE(so->flush());
}

TEST_F(StoreRepair, ADamagedKeyValueStoreThatCannotBeSetAsideLeavesThePrimaryToSave) {
    Record kept = savetest::realisticRecord(43);
    putMaster();
    putPrim(kept);
    // The second fault makes setting the store aside fail too, so the key-value store stays
    // unusable for the whole test and the file has to carry every save.
    kv.faults.damaged = kv.faults.failStartAfresh = true;
    auto so = reopen();
    EXPECT_EQ(so->data, kept);
    EXPECT_EQ(MyFileObject::LESS_MEMORY_FLG, 0);
    EXPECT_EQ(MyFileObject::ALERT_FLG, 0);
    EXPECT_TRUE(log.contains("cannot be set aside"));
    so->data["lv"] = 4;
    EXPECT_TRUE(so->flush());
    so->activationFlg = 1;
    EXPECT_TRUE(so->flush());  // the secondary fails: the primary takes it
    EXPECT_EQ(prim().at("lv"), Value(4));
}

// ------------------------------------------------------------------ slot 1 behind a damaged slot 0

TEST_F(StoreRepair, AWholeNewerSlotOneIsUsedWhenSlotZeroIsDamaged) {
    // Slot 0 gets record 20, slot 1 record 30 and the secondary 25. A reader that missed slot 1
    // would come back with 20 or 25, so finding 30 proves that slot 1 was used.
    Record older = savetest::realisticRecord(20), newest = savetest::realisticRecord(30), secondary = savetest::realisticRecord(25);
    std::vector<uint8_t> s0, s1;
    save::encodeSlot(older, 4, s0);
    save::encodeSlot(newest, 5, s1);
    // Both slots share one size, so it is taken from the longer encoding; slot 1 then begins
    // exactly `size` bytes into the file.
    const uint64_t size = save::slotSizeFor(std::max(s0.size(), s1.size()));
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // The appended junk leaves both slots intact but spoils the file's length. With slots of 4096
    // bytes the file grows from 8192 to 8492, and half of that, 4246, is no longer where slot 1
    // begins.
    const Case cases[] = {
        {"slot 0's first bytes", [](std::vector<uint8_t>& f) { f[0] = f[1] = f[2] = 0; }},
        {"the first page zeroed", [](std::vector<uint8_t>& f) { std::fill(f.begin(), f.begin() + 4096, 0); }},
        {"junk appended", [](std::vector<uint8_t>& f) { f.insert(f.end(), 300, 0x33); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = save::slotFile(s0, size);
        std::copy(s1.begin(), s1.end(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        c.damage(bytes);
        putMaster();
        files.put("tovra_prim", bytes);
        putSeco(secondary);
        auto so = reopen();
        EXPECT_EQ(so->LOADED_NO, 1);
        EXPECT_EQ(so->data, newest);
        EXPECT_EQ(so->primErrorFlg, 0);
        so->data["lv"] = 61;
        ASSERT_TRUE(so->flush());
        Record flushed = so->data;
        // The flush started from a file with a damaged part, so a second open has to show that the
        // new record can be found in what the flush left.
        auto again = reopen();
        EXPECT_EQ(again->data, flushed);
        EXPECT_EQ(again->LOADED_NO, 1);
    }
    // In a file of two equal slots the flush overwrote slot 0, so slot 1 still holds the
    // record it held.
    auto bytes = save::slotFile(s0, size);
    std::copy(s1.begin(), s1.end(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    // Flipping all bits changes the byte whatever it was, where writing a fixed value might not.
    bytes[0] ^= 0xFF;
    putMaster();
    files.put("tovra_prim", bytes);
    putSeco(secondary);
    auto so = reopen();
    // Read after the open, so only overwrites made by the flush are counted.
    const int overwritesBefore = files.overwrites;
    so->data["lv"] = 62;
    ASSERT_TRUE(so->flush());
    const auto& now = files.files.at("tovra_prim").bytes;
    ASSERT_EQ(now.size(), 2 * size);
    EXPECT_TRUE(std::equal(s1.begin(), s1.end(), now.begin() + static_cast<std::ptrdiff_t>(size)));
    // Exactly one overwrite, together with the unchanged length, shows that the flush wrote in
    // place. Slot 1 stays whole meanwhile, so a record is there even if the write of slot 0 is cut
    // short.
    EXPECT_EQ(files.overwrites, overwritesBefore + 1);
}

// ------------------------------------------------------------------ records past the limits

TEST_F(StoreLimits, AFlushOfARecordTheCodecWouldNotReadBackFailsAndWritesNothing) {
    // Runs three values through three ways of flushing, nine runs in all. Each begins with both
    // copies written, tries the flush that must be refused, compares storage with what it held
    // before, and ends by saving a smaller record.
    struct Case {
        const char* what;
        Value value;
        const char* why;
    };
    // The text is 17 << 20 = 17,825,792 characters long. The nested values sit inside kMaxDepth
    // arrays, which puts the innermost value past the limit; the picture checks that the limit
    // holds for more than arrays and numbers.
    const Case cases[] = {
        {"a 17 MiB text", std::string(17u << 20, 'x'), "too large"},
        {"a picture nested past the depth limit", nestedIn(save::kMaxDepth, save::Picture{{1, 2, 3}}), "too deep"},
        {"arrays nested past the depth limit", nestedIn(save::kMaxDepth, 1), "too deep"},
    };
    enum Way { Outside, InAFrame, Deactivation };
    for (const Case& c : cases) {
        for (Way way : {Outside, InAFrame, Deactivation}) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << (way == Outside ? "outside a frame" : way == InAFrame ? "in a frame" : "at a deactivation"));
            auto so = reopen();
            so->data["lv"] = 1;
            ASSERT_TRUE(so->flush());
            so->activationFlg = 1;
            ASSERT_TRUE(so->flush());
            so->activationFlg = 0;
            // Both copies and both write counts are noted only now, after the two good flushes, so
            // any later difference comes from the refused one.
            const Record primBefore = prim(), secoBefore = seco();
            const int fileWrites = files.writes, kvWrites = kv.writes;
            events.clear();
            // Applies the change and flushes in the way of this run, and returns what that flush
            // answered. Outside a frame the flag picks the copy and is set back to 0 afterwards,
            // so the next call starts alike.
            auto flushWith = [&](std::function<void()> change) {
                bool ok = false;
                if (way == InAFrame) {
                    auto token = rt->stage().addEnterFrame([&] {
                        so->data["lv"] = 5;
                        EXPECT_TRUE(so->flush());  // taken: the frame's end writes it
                        change();
                        ok = so->flush();
                    });
                    // The listener runs inside this step, so `ok` has its answer only once the
                    // step returns.
                    step();
                } else {
                    change();
                    so->activationFlg = way == Deactivation ? 1 : 0;
                    ok = so->flush();
                    so->activationFlg = 0;
                }
                return ok;
            };
            EXPECT_FALSE(flushWith([&] { so->data["big"] = c.value; }));
            const char* copy = way == Deactivation ? "secondary" : "primary";
            EXPECT_EQ(countOf(std::string("\"copy\":\"") + copy + "\",\"ok\":false,\"error\":4,\"why\":\"" + c.why + "\""), 1u);
            EXPECT_EQ(countOf("\"ok\":true"), way == InAFrame ? 1u : 0u);  // only the earlier flush of the frame
            EXPECT_EQ(kv.writes, kvWrites);
            EXPECT_EQ(seco(), secoBefore);
            if (way == InAFrame) {
                // The one write is the flush of lv 5 accepted earlier in the frame. It must carry
                // the record as it was then: the refusal neither cancels it nor lets "big" slip
                // in, although the live record already holds it when the frame ends.
                EXPECT_EQ(files.writes, fileWrites + 1);
                EXPECT_EQ(prim().at("lv"), Value(5));
                EXPECT_EQ(prim().count("big"), 0u);
            } else {
                EXPECT_EQ(files.writes, fileWrites);
                EXPECT_EQ(prim(), primBefore);
            }
            // A record past the limits is no shortage of storage, so neither the memory flag nor
            // the alert may come up.
            EXPECT_EQ(MyFileObject::LESS_MEMORY_FLG, 0);
            EXPECT_EQ(MyFileObject::ALERT_FLG, 0);
            // the record made smaller saves again
            so->data.erase("big");
            // In a frame the listener first flushes lv 5 and then 6, so the 6 read back below also
            // shows that the later of two accepted flushes wins.
            EXPECT_TRUE(flushWith([&] { so->data["lv"] = 6; }));
            step();
            auto again = reopen();
            EXPECT_EQ(again->data.at("lv"), Value(6));
        }
    }
}

// ------------------------------------------------------------------ a copy that keeps failing

TEST_F(StoreRepair, ACopyThatKeepsFailingWhileTheOtherIsWrittenIsToldOnceASession) {
    struct Case {
        const char* what;
        std::function<void()> fault;
        bool deactivating;  // the flushes go to the secondary first
        // The names of the two copies as they appear in the event: `failing` is the one with the
        // fault, `written` the one that takes the record instead.
        const char* failing;
        const char* written;
    };
    const Case cases[] = {
        {"the primary", [&] { files.faults.writeError = true; }, false, "primary", "secondary"},
        {"the secondary", [&] { kv.faults.failWrite = true; }, true, "secondary", "primary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before the open so that the fault of the case before does not reach it. The new
        // fault comes after the open, and the events are emptied after that, so only the six
        // flushes are counted.
        files.faults = {};
        kv.faults = {};
        auto so = reopen();
        c.fault();
        events.clear();
        log.lines.clear();
        // Flushes 0 and 1 fail on one copy silently, flush 2 is the third in a row and is told,
        // and 3 to 5 add nothing. All six still return true, because the other copy takes the
        // record.
        for (int i = 0; i < 6; ++i) {
            so->activationFlg = c.deactivating ? 1 : 0;
            so->data["lv"] = i;
            EXPECT_TRUE(so->flush());
            const std::string told = std::string("\"copy\":\"") + c.written + "\",\"ok\":true,\"failing\":\"" + c.failing + "\"";
            // told at the third failure in a row, and only then
            EXPECT_EQ(countOf(told), i < 2 ? 0u : 1u) << "flush " << i;
        }
        EXPECT_EQ(countOf("\"failing\""), 1u);
        size_t lines = 0;
        for (const auto& l : log.lines) lines += l.find("failed its last 3 writes") != std::string::npos;
        EXPECT_EQ(lines, 1u);
    }
    // A copy that fails now and then, with writes of its own in between, is not told.
    files.faults = {};
    kv.faults = {};
    auto so = reopen();
    events.clear();
    for (int i = 0; i < 9; ++i) {
        // The run of failures goes 1, 2, 0 three times over and never reaches 3. Six of the nine
        // writes fail, so a sum over the session would have been told.
        files.faults.writeError = i % 3 != 2;  // two failures, one good write
        so->data["lv"] = i;
        EXPECT_TRUE(so->flush());
    }
    EXPECT_EQ(countOf("\"failing\""), 0u);
}

// ------------------------------------------------------------------ hostile primaries

TEST_F(StoreRepair, APrimaryThatIsNoRegularFileIsADamagedCopyAndIsNeverReplaced) {
    putMaster();
    Record secondary = savetest::realisticRecord(50);
    putSeco(secondary);
    files.notRegular.insert("tovra_prim");  // a FIFO, a device or a directory
    auto so = reopen();
    EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_SECO_ONLY);
    EXPECT_EQ(so->primErrorFlg, MyFileObject::ERROR_TYPE_WRITE_Error);  // the repair failed too
    EXPECT_EQ(so->data, secondary);
    EXPECT_EQ(MyFileObject::ALERT_FLG, 0);
    so->data["lv"] = 7;
    EXPECT_TRUE(so->flush());  // a failed copy: the secondary takes it
    EXPECT_EQ(seco().at("lv"), Value(7));
    // One refusal comes from the repair at open and one from the flush, which tries the primary
    // before it turns to the secondary.
    EXPECT_EQ(countOf(R"("copy":"primary","ok":false,"error":4,"why":"not a regular file")"), 2u);
    // Clearing must leave the object under the primary's name alone as well, and must not put a
    // file there.
    so->clear();
    EXPECT_EQ(files.notRegular.count("tovra_prim"), 1u);
    EXPECT_FALSE(has("tovra_prim"));
}

TEST_F(StoreRepair, APrimaryLongerThanAnySaveIsDamageAndIsNotRead) {
    putMaster();
    Record secondary = savetest::realisticRecord(51);
    putSeco(secondary);
    std::vector<uint8_t> slot;
    // Slot 0 is valid and holds record 99 against the secondary's 51, so if the file were read at
    // all, the data would show it.
    save::encodeSlot(savetest::realisticRecord(99), 9, slot);
    auto bytes = save::slotFile(slot, 4096);
    // One byte over the limit, the smallest length that must be refused. The resize only adds
    // zeros at the end and leaves the slot as it was.
    bytes.resize(static_cast<size_t>(save::kMaxPrimaryFile) + 1, 0);  // a whole slot 0, and far too much after it
    files.put("tovra_prim", std::move(bytes));
    files.bytesRead = 0;
    auto so = reopen();
    EXPECT_EQ(so->LOADED_NO, 2);
    EXPECT_EQ(so->data, secondary);
    EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_SECO_ONLY);
    // No byte read means that the length alone decided, before any of the file was loaded.
    EXPECT_EQ(files.bytesRead, 0u);
    auto again = reopen();  // repaired at open: a file of the store's own size
    EXPECT_EQ(again->FILE_STATUS, MyFileObject::READ_SUCCESS);
    // The repair wrote a file fitted to the record, so the oversized tail is gone and the file is
    // far below the limit again.
    EXPECT_LT(files.files.at("tovra_prim").bytes.size(), 100'000u);
}
