#pragma once
// A save store on fake files and a fake key-value store, with a runtime (the app's stage
// and lifecycle). reopen() starts a new "process": every store and process flag is gone,
// the stored items stay.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Runtime.h"
#include "game/save/MyFileObject.h"
#include "game/save/SaveCodec.h"
#include "platform/Platform.h"
#include "platform/fake/FakeFiles.h"
#include "platform/fake/FakeKeyValueStore.h"
#include "tests/save/SaveTestUtil.h"

class FakeStoreTest : public ::testing::Test {
protected:
    engine::SteppedClock clock{1'700'000'000'000};
    std::unique_ptr<engine::Runtime> rt;
    platform::fake::FakeFiles files;
    platform::fake::FakeKeyValueStore kv;
    platform::Platform plat;
    savetest::LogCapture log;
    std::vector<std::string> events;

    void SetUp() override {
        MyFileObject::forgetAll();
        MyFileObject::alertRoot = nullptr;
        MyFileObject::zengamenFrame = nullptr;
        plat.files = &files;
        plat.kv = &kv;
        platform::install(&plat);
        rt = std::make_unique<engine::Runtime>(clock);
        rt->events().setSink([this](const std::string& line) { events.push_back(line); });
    }
    void TearDown() override {
        MyFileObject::forgetAll();
        MyFileObject::alertRoot = nullptr;
        MyFileObject::zengamenFrame = nullptr;
        rt.reset();
        platform::install(nullptr);
    }

    std::shared_ptr<MyFileObject> reopen(const std::string& name = "tovra") {
        MyFileObject::forgetAll();
        return MyFileObject::getLocal(name);
    }

    // ---- stored items of the store "tovra", in this version's layout
    static std::vector<uint8_t> slotted(const save::Record& r) {
        std::vector<uint8_t> slot;
        save::encodeSlot(r, 1, slot);
        return save::slotFile(slot, save::slotSizeFor(slot.size()));
    }
    void putPrim(const save::Record& r, std::optional<int64_t> date = std::nullopt) {
        files.put("tovra_prim", slotted(r), date);
    }
    void putSeco(const save::Record& r, const std::string& entry = "tovra_seco") {
        kv.entries[entry].rows = save::encodeEntry(r);
    }
    // The legacy store's entry: rows without a check.
    void putLegacy(const save::Record& r) {
        auto& e = kv.entries["tovra"];
        e.rows.clear();
        for (const auto& [k, v] : r) e.rows[k] = save::encodeValue(v);
    }
    void putMaster() { files.put("tovra_master", {1, 0, 0, 0}); }
    bool has(const std::string& file) const { return files.files.count(file) > 0; }

    save::Record prim(const std::string& file = "tovra_prim") const {
        save::Record r;
        auto it = files.files.find(file);
        if (it != files.files.end()) save::decodeFile(it->second.bytes, r);
        return r;
    }
    save::Record seco(const std::string& entry = "tovra_seco") const {
        save::Record r;
        auto it = kv.entries.find(entry);
        if (it != kv.entries.end()) save::decodeEntry(it->second.rows, r);
        return r;
    }
    static int counter(const save::Record& r) { return save::readInt(r, "savelastIterator", -1); }

    // A tap at a stage point, delivered in the next frame.
    void tap(double x, double y) {
        rt->stage().pointerDown(x, y);
        rt->stage().pointerUp(x, y);
        step();
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            clock.stepFrame();
            rt->step();
        }
    }
    // The stage centre of a display object's drawing.
    static engine::Point centre(const engine::DisplayObject* o) {
        engine::Rect b = o->getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
};
