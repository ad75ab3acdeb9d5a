// Damage to a real primary file: every truncation and a thousand random byte changes are
// noticed, and the store opens from the secondary copy and writes the primary again.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "game/save/SaveCodec.h"
#include "tests/save/RealStoreFixture.h"

using save::Record;
using save::Value;

class DamageTest : public RealStoreTest {
protected:
    std::vector<uint8_t> good;  // the primary file, newer than the secondary
    Record secondary;           // what the secondary copy holds

    void SetUp() override {
        RealStoreTest::SetUp();
        auto so = MyFileObject::getLocal("tovra");
        for (const auto& [k, v] : savetest::realisticRecord(12)) so->data[k] = v;
        so->data["ngArray"] = save::Array{"a", Value(), 3.25, save::Picture{{1, 2, 3}}};
        ASSERT_TRUE(so->flush());
        ASSERT_TRUE(deactivationFlush(*so));
        secondary = so->data;
        so->data["lv"] = 77;
        ASSERT_TRUE(so->flush());
        good = savetest::readFile(dir.file("tovra_prim"));
        ASSERT_GT(good.size(), 500u);
        MyFileObject::forgetAll();
    }

    // Opens the store over a damaged primary; true when it fell back as it should.
    void expectFallback(const std::vector<uint8_t>& damaged, std::initializer_list<int> errors, const char* what) {
        savetest::writeFile(dir.file("tovra_prim"), damaged);
        MyFileObject::forgetAll();
        auto so = MyFileObject::getLocal("tovra");
        ASSERT_EQ(so->FILE_STATUS, MyFileObject::READ_SECO_ONLY) << what;
        ASSERT_NE(std::find(errors.begin(), errors.end(), so->primErrorFlg), errors.end())
            << what << ": error type " << so->primErrorFlg;
        ASSERT_EQ(so->data, secondary) << what;
        ASSERT_EQ(MyFileObject::ALERT_FLG, 0) << what;
        Record rewritten;
        ASSERT_EQ(save::decodeFile(savetest::readFile(dir.file("tovra_prim")), rewritten), save::DecodeStatus::Ok)
            << what;
        ASSERT_EQ(rewritten, secondary) << what;
    }
};

TEST_F(DamageTest, EveryTruncationIsAShortFile) {
    for (size_t len = 0; len < good.size(); ++len) {
        std::string what = "cut to " + std::to_string(len) + " of " + std::to_string(good.size()) + " bytes";
        expectFallback(std::vector<uint8_t>(good.begin(), good.begin() + len), {MyFileObject::ERROR_TYPE_READ_EOF},
                       what.c_str());
        if (HasFatalFailure()) return;
    }
}

TEST_F(DamageTest, AThousandRandomByteChangesAreNoticed) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<size_t> at(0, good.size() - 1);
    std::uniform_int_distribution<int> mask(1, 255), extra(0, 3);
    for (int i = 0; i < 1000; ++i) {
        auto bytes = good;
        // one changed byte, sometimes a few more
        int changes = 1 + (i % 4 == 0 ? extra(rng) : 0);
        for (int c = 0; c < changes; ++c) bytes[at(rng)] ^= static_cast<uint8_t>(mask(rng));
        if (bytes == good) continue;
        std::string what = "change " + std::to_string(i);
        expectFallback(bytes, {MyFileObject::ERROR_TYPE_READ_DEF, MyFileObject::ERROR_TYPE_READ_EOF}, what.c_str());
        if (HasFatalFailure()) return;
    }
}
