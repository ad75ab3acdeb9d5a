// Hostile things in the data directory, on real files and a real database: a FIFO or a
// device where a save file should be, a database behind a symbolic link, a damaged
// database, a primary far longer than any save.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "game/save/SaveCodec.h"
#include "tests/save/RealStoreFixture.h"

using save::Record;
using save::Value;
using platform::FileStatus;

class HostileFiles : public RealStoreTest {
protected:
    // A primary, a secondary and the marker on the disk; the secondary holds `seco`, the
    // primary a newer record.
    Record seco;
    void saveBoth() {
        auto so = MyFileObject::getLocal("tovra");
        for (const auto& [k, v] : savetest::realisticRecord(5)) so->data[k] = v;
        ASSERT_TRUE(so->flush());
        ASSERT_TRUE(deactivationFlush(*so));
        seco = so->data;
        so->data["lv"] = 66;
        ASSERT_TRUE(so->flush());
        MyFileObject::forgetAll();
    }
    static bool isFifo(const std::string& p) {
        struct stat st;
        return lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
};

namespace {

// Runs `body` in a child process that a watchdog stops after 30 s (a call that waits on a
// FIFO would wait for ever). The child's exit code: 0 when every check held, else the
// bits of those that failed. -1: the child did not end by itself.
int inChild(const std::function<int()>& body) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        alarm(30);
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_F(HostileFiles, AFifoOrADeviceIsNeverOpenedToWaitNeverReadAndNeverReplaced) {
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(dir.file(".y.tmp").c_str(), 0600), 0);  // the temporary name of "y"
    // a character device, where this system lets us make one (the null device)
    bool device = mknod(dir.file("dev").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    int failed = inChild([&] {
        int bits = 0;
        const std::vector<uint8_t> one{1};
        for (const char* name : {"fifo", "dev"}) {
            if (std::string(name) == "dev" && !device) continue;
            if (files->read(name, 1 << 20).status != FileStatus::NotRegular) bits |= 1;
            if (files->writeAtomic(name, one) != FileStatus::NotRegular) bits |= 2;
            if (files->overwrite(name, 0, one, 1) != FileStatus::NotRegular) bits |= 4;
            if (files->remove(name)) bits |= 8;
        }
        if (files->writeAtomic("y", one) != FileStatus::NotRegular) bits |= 16;
        return bits;
    });
    EXPECT_EQ(failed, 0) << (failed < 0 ? "a call waited" : "checks that failed, as bits");
    EXPECT_TRUE(isFifo(dir.file("fifo")));
    EXPECT_TRUE(isFifo(dir.file(".y.tmp")));
    EXPECT_FALSE(files->exists("y"));
    if (device) {
        struct stat st;
        ASSERT_EQ(lstat(dir.file("dev").c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
}

TEST_F(HostileFiles, AFifoAtThePrimarysPathIsADamagedCopyAndStaysAsItIs) {
    saveBoth();
    ASSERT_EQ(unlink(dir.file("tovra_prim").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.file("tovra_prim").c_str(), 0600), 0);
    int failed = inChild([&] {
        int bits = 0;
        auto so = reopen();
        if (so->LOADED_NO != 2 || so->data != seco) bits |= 1;  // the other copy, as for any damage
        if (so->FILE_STATUS != MyFileObject::READ_SECO_ONLY) bits |= 2;
        if (MyFileObject::ALERT_FLG) bits |= 4;
        so->data["lv"] = 67;
        if (!so->flush()) bits |= 8;  // a failed copy: the secondary takes it
        so->clear();
        return bits;
    });
    EXPECT_EQ(failed, 0) << (failed < 0 ? "the store waited on the FIFO" : "checks that failed, as bits");
    EXPECT_TRUE(isFifo(dir.file("tovra_prim")));
}

TEST_F(HostileFiles, ThePrimaryLongerThanAnySaveIsDamageAndIsReplacedByTheOtherCopy) {
    saveBoth();
    // a whole slot 0 (the newer record), then nothing but length
    ASSERT_EQ(truncate(dir.file("tovra_prim").c_str(), static_cast<off_t>(save::kMaxPrimaryFile) + 1), 0);
    auto so = reopen();
    EXPECT_EQ(so->LOADED_NO, 2);
    EXPECT_EQ(so->data, seco);
    EXPECT_EQ(so->primErrorFlg, MyFileObject::ERROR_TYPE_READ_DEF);
    struct stat st;
    ASSERT_EQ(stat(dir.file("tovra_prim").c_str(), &st), 0);
    EXPECT_LT(st.st_size, 1 << 20);  // written again at open, from the secondary
    EXPECT_EQ(primOnDisk(), seco);
}

TEST_F(HostileFiles, TheDatabaseIsNeverOpenedThroughALink) {
    savetest::TempDir elsewhere{"elsewhere"};
    const std::string target = elsewhere.file("other.sqlite3");
    {
        platform::sdl::SqliteKeyValueStore other(elsewhere.path(), "other.sqlite3");
        ASSERT_EQ(other.write("e", {{"a", {1}}}, true), platform::KeyValueStore::Status::Ok);
    }
    kv.reset();
    ASSERT_EQ(symlink(target.c_str(), dir.file("tovra_store.sqlite3").c_str()), 0);
    kv = std::make_unique<platform::sdl::SqliteKeyValueStore>(dir.path());
    platform::KeyValueStore::Entry e;
    EXPECT_EQ(kv->read("e", e), platform::KeyValueStore::Status::Failed);
    EXPECT_TRUE(e.rows.empty());
    EXPECT_EQ(kv->write("e", {{"a", {2}}}, true), platform::KeyValueStore::Status::Failed);
    kv.reset();
    platform::sdl::SqliteKeyValueStore other(elsewhere.path(), "other.sqlite3");
    ASSERT_EQ(other.read("e", e), platform::KeyValueStore::Status::Ok);
    EXPECT_EQ(e.rows.at("a"), std::vector<uint8_t>{1});  // untouched
}

TEST_F(HostileFiles, ADamagedDatabaseIsKeptAsideAndAFreshOneHoldsTheRecord) {
    saveBoth();
    const Record primary = primOnDisk();
    kv.reset();
    const std::string db = dir.file("tovra_store.sqlite3");
    const std::vector<uint8_t> junk(8192, 0x5A);
    savetest::writeFile(db, junk);
    unlink((db + "-wal").c_str());
    unlink((db + "-shm").c_str());
    auto so = reopen();
    EXPECT_EQ(so->data, primary);
    EXPECT_EQ(so->FILE_STATUS, MyFileObject::READ_PRIM_ONLY);
    EXPECT_EQ(MyFileObject::LESS_MEMORY_FLG, 0);
    EXPECT_EQ(MyFileObject::ALERT_FLG, 0);
    std::string kept;
    for (const std::string& f : dir.list())
        if (f.rfind("tovra_store.sqlite3.damaged-", 0) == 0 && f.find("-wal") == std::string::npos) kept = f;
    ASSERT_FALSE(kept.empty());
    // NAME.damaged-YYYYMMDD-HHMMSS: the database as it was
    const std::string stamp = kept.substr(std::string("tovra_store.sqlite3.damaged-").size());
    ASSERT_EQ(stamp.size(), 15u) << kept;
    for (size_t i = 0; i < stamp.size(); ++i) EXPECT_TRUE(i == 8 ? stamp[i] == '-' : isdigit(stamp[i]) != 0) << kept;
    EXPECT_EQ(savetest::readFile(dir.file(kept)), junk);
    size_t told = 0;
    for (const auto& l : log.lines) told += l.find("kept as " + kept) != std::string::npos;
    EXPECT_EQ(told, 1u);
    // the fresh database holds the entry, whole
    so->data["lv"] = 70;
    EXPECT_TRUE(deactivationFlush(*so));
    Record saved = so->data;
    auto again = reopen();
    EXPECT_EQ(again->FILE_STATUS, MyFileObject::READ_SUCCESS);
    EXPECT_EQ(again->LOADED_NO, 2);
    EXPECT_EQ(again->data, saved);
}
