// The store's rules where they meet the app's frames and a real disk: flushes of one frame
// written once at its end, a meal in the tick of a deactivation, a copy that cannot be
// written, a full disk, a lost marker, reserves, an open that throws, the alert's notice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>

#include "engine/TextField.h"
#include "game/save/MfoAlertDialog.h"
#include "game/save/SaveCodec.h"
#include "tests/save/RealStoreFixture.h"

using save::Record;
using save::Value;

namespace {

// Every text shown under a display object.
void collectTexts(engine::DisplayObject* o, std::string& out) {
    if (!o || !o->visible) return;
    if (auto* t = dynamic_cast<engine::TextField*>(o)) out += t->text() + "\n";
    if (engine::DisplayObjectContainer* c = o->asContainer())
        for (const auto& k : c->children()) collectTexts(k.get(), out);
}

// The real files, except that asking whether a file exists throws (a platform whose
// file API raises).
class ThrowingFiles : public platform::sdl::PosixFiles {
public:
    using PosixFiles::PosixFiles;
    bool exists(std::string_view) override { throw std::runtime_error("the file system went away"); }
};

}  // namespace

using FrameRules = RealStoreTest;
using FailureRules = RealStoreTest;
using OpenRules = RealStoreTest;

// ------------------------------------------------------------------ frames

TEST_F(FrameRules, TheFlushesOfAFrameAreWrittenOnceAtItsEnd) {
    auto so = MyFileObject::getLocal("tovra");
    int before = so->loaded_iterator;
    Record duringFrame;
    bool meals = true;
    auto h = rt->stage().addEnterFrame([&] {
        if (!meals) return;
        for (int i = 0; i < 4; ++i) {  // four creatures finish a tuft in one frame
            so->data["exp"] = 10 + i;
            EXPECT_TRUE(so->flush());
        }
        so->data["later"] = "changed after the last flush";
        duringFrame = primOnDisk();
        meals = false;
    });
    events.clear();
    step();
    EXPECT_EQ(countEvents(R"("copy":"primary","ok":true)"), 1u);
    EXPECT_EQ(duringFrame.count("exp"), 0u);  // nothing was written inside the frame
    Record disk = primOnDisk();
    EXPECT_EQ(disk.at("exp"), Value(13));
    EXPECT_EQ(disk.at("savelastIterator"), Value(before + 4));  // every flush counted
    EXPECT_EQ(disk.count("later"), 0u);  // exactly what the last flush saw

    // A store closed in the middle of a frame writes what the frame asked for first.
    auto h2 = rt->stage().addEnterFrame([&] {
        so->data["exp"] = 99;
        so->flush();
        MyFileObject::close("tovra");
    });
    step();
    EXPECT_EQ(primOnDisk().at("exp"), Value(99));
    EXPECT_EQ(reopen()->data.at("exp"), Value(99));
}

TEST_F(FrameRules, AMealInTheTickOfADeactivationGoesToTheSecondaryAndThePrimaryComesBack) {
    auto so = MyFileObject::getLocal("tovra");
    // the application root's own handler, as in the game
    auto root = rt->lifecycle().add(engine::AppEvent::Deactivate, [&] {
        so->data["lastAppData"] = 1700000000;
        so->flush();
    });
    int meal = 0;
    bool mealSaved = false;
    auto eating = rt->stage().addEnterFrame([&] {
        if (meal == 0) return;
        so->data["exp"] = meal;
        mealSaved = so->flush();
        meal = 0;
    });
    // the deactivation arrives in step 1, the meal ends in step 4 of the same tick
    rt->stage().post([&] { rt->lifecycle().dispatch(engine::AppEvent::Deactivate); });
    meal = 40;
    step();
    EXPECT_TRUE(mealSaved);
    EXPECT_EQ(so->activationFlg, 2);
    {
        platform::KeyValueStore::Entry e;  // the meal is in the secondary
        ASSERT_EQ(kv->read("tovra_seco", e), platform::KeyValueStore::Status::Ok);
        Record seco;
        ASSERT_EQ(save::decodeEntry(e.rows, seco), save::EntryCheck::Whole);
        EXPECT_EQ(seco.at("exp"), Value(40));
    }
    // later in the background nothing is written
    meal = 41;
    step();
    EXPECT_FALSE(mealSaved);

    rt->stage().post([&] { rt->lifecycle().dispatch(engine::AppEvent::Activate); });
    meal = 42;
    step();
    EXPECT_TRUE(mealSaved);
    EXPECT_EQ(primOnDisk().at("exp"), Value(42));  // the primary is written again
    EXPECT_EQ(reopen()->data.at("exp"), Value(42));
}

// ------------------------------------------------------------------ failures

TEST_F(FailureRules, AnUnwritablePrimaryHandsItsFlushesToTheSecondaryUntilItWorksAgain) {
    auto so = MyFileObject::getLocal("tovra");
    so->data["lv"] = 1;
    ASSERT_TRUE(so->flush());
    // a link planted where the primary was
    ASSERT_EQ(unlink(dir.file("tovra_prim").c_str()), 0);
    ASSERT_EQ(symlink(dir.file("elsewhere").c_str(), dir.file("tovra_prim").c_str()), 0);
    events.clear();
    for (int lv = 2; lv <= 4; ++lv) {
        so->data["lv"] = lv;
        EXPECT_TRUE(so->flush()) << lv;
    }
    EXPECT_EQ(countEvents(R"("copy":"primary","ok":false,"error":4)"), 3u);  // tried again every time
    EXPECT_EQ(countEvents(R"("copy":"secondary","ok":true)"), 3u);
    EXPECT_EQ(MyFileObject::LESS_MEMORY_FLG, 0);
    EXPECT_EQ(MyFileObject::ALERT_FLG, 0);
    EXPECT_TRUE(savetest::readFile(dir.file("elsewhere")).empty());  // the link was never followed
    EXPECT_EQ(reopen()->data.at("lv"), Value(4));

    ASSERT_EQ(unlink(dir.file("tovra_prim").c_str()), 0);  // the link is gone again
    so = MyFileObject::getLocal("tovra");
    so->data["lv"] = 5;
    events.clear();
    ASSERT_TRUE(so->flush());
    EXPECT_EQ(countEvents(R"("copy":"primary","ok":true)"), 1u);
    EXPECT_EQ(primOnDisk().at("lv"), Value(5));
}

TEST_F(FailureRules, AFullDiskAtADeactivationEntersTheLowStorageStateAndSaysSo) {
    auto so = MyFileObject::getLocal("tovra");
    so->data["lv"] = 7;
    ASSERT_TRUE(so->flush());
    events.clear();
    so->data["lv"] = 8;
    {
        DiskFull full;
        EXPECT_FALSE(deactivationFlush(*so));
    }
    EXPECT_EQ(MyFileObject::LESS_MEMORY_FLG, 1);
    EXPECT_EQ(MyFileObject::ALERT_FLG, 1);
    EXPECT_EQ(countEvents(R"("copy":"secondary","ok":false,"error":4)"), 1u);
    EXPECT_EQ(countEvents(R"("copy":"primary","ok":false,"error":4)"), 1u);
    EXPECT_EQ(countEvents(R"("type":"popup","name":"MfoAlertDialog","open":true)"), 1u);
    EXPECT_EQ(reopen()->data.at("lv"), Value(7));  // the last flush that was saved
}

TEST_F(FailureRules, ADatabaseThatCannotBeOpenedStopsSavingAndARefusedInitialiseSaysWhy) {
    kv.reset();
    // A directory in the database's place (a damaged database is set aside instead, see
    // damage_test): SQLite cannot open it, and it is left as it is.
    ASSERT_EQ(mkdir(dir.file("tovra_store.sqlite3").c_str(), 0700), 0);
    kv = std::make_unique<platform::sdl::SqliteKeyValueStore>(dir.path());
    plat.kv = kv.get();
    auto so = MyFileObject::getLocal("tovra");
    EXPECT_EQ(MyFileObject::LESS_MEMORY_FLG, 1);
    ASSERT_EQ(MyFileObject::ALERT_FLG, 1);
    EXPECT_FALSE(so->flush());
    EXPECT_FALSE(kv->lastError().empty());
    MfoAlertDialog* alert = so->alertDialog();
    ASSERT_NE(alert, nullptr);
    for (int press = 0; press < 2; ++press) {
        engine::Rect b = alert->dialog->init_btn->getBounds(nullptr);
        rt->stage().pointerDown(b.x + b.width / 2, b.y + b.height / 2);
        rt->stage().pointerUp(b.x + b.width / 2, b.y + b.height / 2);
        step();
    }
    ASSERT_EQ(MyFileObject::RESET_DIALOG_FLG, 3);
    std::string shown;
    collectTexts(alert, shown);
    EXPECT_EQ(shown.find("初期化しました"), std::string::npos) << shown;
    EXPECT_NE(shown.find("初期化できませんでした"), std::string::npos) << shown;
    EXPECT_NE(shown.find("保存先が開けないか"), std::string::npos) << shown;  // the reason
}

TEST_F(FailureRules, AReserveStaysUntilAFlushHoldsItsData) {
    {
        auto so = MyFileObject::getLocal("tovra");
        so->data["lv"] = 3;
        ASSERT_TRUE(so->flush());
    }
    MyFileObject::forgetAll();
    savetest::writeFile(dir.file("tovra_reserve1"), save::encodeFile(Record{{"exp", 555}}));
    kv.reset();
    connect();
    platform::KeyValueStore::Entry e;  // the database is open before the disk fills up
    ASSERT_EQ(kv->read("tovra_seco", e), platform::KeyValueStore::Status::Ok);
    {
        DiskFull full;  // the merge's flush cannot be written anywhere
        auto so = MyFileObject::getLocal("tovra");
        EXPECT_EQ(MyFileObject::LESS_MEMORY_FLG, 1);
        EXPECT_EQ(so->data.at("exp"), Value(555));
    }
    EXPECT_FALSE(savetest::readFile(dir.file("tovra_reserve1")).empty());
    auto so = reopen();  // the next start merges it again, and this time it is saved
    EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_OLD_RESERVE);
    EXPECT_EQ(so->data.at("exp"), Value(555));
    EXPECT_EQ(access(dir.file("tovra_reserve1").c_str(), F_OK), -1);
    EXPECT_EQ(reopen()->data.at("exp"), Value(555));
}

// ------------------------------------------------------------------ opening

TEST_F(OpenRules, ALostMarkerKeepsGoodCopies) {
    {
        auto so = MyFileObject::getLocal("tovra");
        so->data["lv"] = 9;
        ASSERT_TRUE(deactivationFlush(*so));
        so->data["lv"] = 10;
        ASSERT_TRUE(so->flush());
    }
    MyFileObject::forgetAll();
    ASSERT_EQ(unlink(dir.file("tovra_master").c_str()), 0);
    auto so = reopen();
    EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_SUCCESS);
    EXPECT_EQ(so->data.at("lv"), Value(10));
    EXPECT_EQ(access(dir.file("tovra_master").c_str(), F_OK), 0);  // written again
    EXPECT_EQ(MyFileObject::ALERT_FLG, 0);
}

TEST_F(OpenRules, AnOpenThatThrowsDeniesTheStoreAndShowsTheAlert) {
    ThrowingFiles throwing(dir.path());
    plat.files = &throwing;
    auto so = MyFileObject::getLocal("tovra");
    EXPECT_EQ(so->DENY_FLG, 1);
    EXPECT_EQ(MyFileObject::ALERT_FLG, 1);
    EXPECT_EQ(so->parent(), &rt->stage().root());
    EXPECT_EQ(countEvents(R"("type":"popup","name":"MfoAlertDialog","open":true)"), 1u);
    EXPECT_FALSE(so->flush());
    MyFileObject::forgetAll();
    plat.files = files.get();
}

TEST_F(OpenRules, ASaveOfTheEarlierLayoutOpensAndIsCarriedOver) {
    // what the earlier version left: the marker, a single-record primary, an unchecked entry
    Record prim = savetest::realisticRecord(40), seco = savetest::realisticRecord(38);
    prim["ngArray"] = save::Array{"a", Value(), 2.5};
    savetest::writeFile(dir.file("tovra_master"), {1, 0, 0, 0});
    savetest::writeFile(dir.file("tovra_prim"), save::encodeFile(prim));
    platform::KeyValueStore::Rows rows;
    for (const auto& [k, v] : seco) rows[k] = save::encodeValue(v);
    ASSERT_EQ(kv->write("tovra_seco", rows, true), platform::KeyValueStore::Status::Ok);

    auto so = reopen();
    EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_SUCCESS);
    EXPECT_EQ(so->LOADED_NO, 1);
    EXPECT_EQ(so->data, prim);
    // both copies are in this version's layout now, holding the record in use
    Record onDisk;
    save::PrimaryLayout layout;
    ASSERT_EQ(save::decodePrimary(savetest::readFile(dir.file("tovra_prim")), onDisk, layout), save::DecodeStatus::Ok);
    EXPECT_EQ(layout.version, save::kSlotVersion);
    EXPECT_EQ(onDisk, prim);
    platform::KeyValueStore::Entry e;
    ASSERT_EQ(kv->read("tovra_seco", e), platform::KeyValueStore::Status::Ok);
    Record entry;
    EXPECT_EQ(save::decodeEntry(e.rows, entry), save::EntryCheck::Whole);
    EXPECT_EQ(entry, prim);

    so->data["lv"] = 50;
    ASSERT_TRUE(so->flush());
    auto again = reopen();
    EXPECT_EQ(again->FILE_STATUS, MyFileObject::READ_SUCCESS);
    EXPECT_EQ(again->data.at("lv"), Value(50));
}

TEST_F(OpenRules, OneGameADataDirectory) {
    std::string why;
    ASSERT_TRUE(files->lockDirectory(why)) << why;
    {
        platform::sdl::PosixFiles second(dir.path());
        EXPECT_FALSE(second.lockDirectory(why));
        EXPECT_NE(why.find("in use by another tovra"), std::string::npos) << why;
    }
    files = std::make_unique<platform::sdl::PosixFiles>(dir.path());  // the first one lets go
    platform::sdl::PosixFiles third(dir.path());
    EXPECT_TRUE(third.lockDirectory(why)) << why;
    plat.files = files.get();
    EXPECT_EQ(dir.list().size(), 0u);  // locking made no file
}
