#include "game/save/MyFileObject.h"

#include <exception>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/save/MfoAlertDialog.h"
#include "game/save/SaveCodec.h"
#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"

using platform::FileStatus;
using KvStatus = platform::KeyValueStore::Status;

int MyFileObject::LESS_MEMORY_FLG = 0;
int MyFileObject::ERROR_FLG = 0;
int MyFileObject::ALERT_FLG = 0;
int MyFileObject::RESET_DIALOG_FLG = 0;
double MyFileObject::_spaceAvailable = 0;
std::function<engine::DisplayObjectContainer*()> MyFileObject::alertRoot;
std::function<engine::DisplayObject*()> MyFileObject::zengamenFrame;

namespace {

// Services used when the platform has none: nothing can be read or written.
class NoFiles : public platform::Files {
public:
    platform::FileRead read(std::string_view) override { return {}; }
    FileStatus writeAtomic(std::string_view, std::span<const uint8_t>) override { return FileStatus::WriteError; }
    bool exists(std::string_view) override { return false; }
    bool remove(std::string_view) override { return true; }
    std::optional<int64_t> modifiedMs(std::string_view) override { return std::nullopt; }
    std::optional<uint64_t> freeSpace() override { return std::nullopt; }
};
class NoKeyValueStore : public platform::KeyValueStore {
public:
    Status read(std::string_view, Entry& out) override {
        out = {};
        return Status::Failed;
    }
    Status write(std::string_view, const Rows&, bool) override { return Status::Failed; }
    Status remove(std::string_view) override { return Status::Failed; }
};

int iteratorOf(const save::Record& r) { return save::readInt(r, MyFileObject::KEY_ITERATOR, 0); }

save::Record freshRecord() { return save::Record{{MyFileObject::KEY_ITERATOR, save::Value(1)}}; }

// Copying a record into another, key by key. Values are deep copies; holes and
// undefined stay what they are, so every copy gives back exactly what was written.
void copyInto(save::Record& to, const save::Record& from) {
    for (const auto& [k, v] : from) to[k] = v;
}

// The rows of the secondary entry: each key with its value as CBOR.
platform::KeyValueStore::Rows rowsOf(const save::Record& r) {
    platform::KeyValueStore::Rows rows;
    for (const auto& [k, v] : r) rows.emplace_hint(rows.end(), k, save::encodeValue(v));
    return rows;
}

int readErrorType(FileStatus s) {
    switch (s) {
        case FileStatus::NotFound: return MyFileObject::ERROR_TYPE_NOTFOUND;
        case FileStatus::ReadError: return MyFileObject::ERROR_TYPE_READ_IO;
        default: return MyFileObject::ERROR_TYPE_READ_DEF;
    }
}

// Reads an entry of the key-value store (no rows when there is none); false when the
// store cannot be reached, which puts the stores into the low-storage state.
bool readEntry(platform::KeyValueStore& kv, const std::string& name, platform::KeyValueStore::Entry& entry) {
    KvStatus st;
    try {
        st = kv.read(name, entry);
    } catch (const std::exception&) {
        st = KvStatus::Failed;
    }
    if (st == KvStatus::Failed || st == KvStatus::Pending) {
        MyFileObject::LESS_MEMORY_FLG = 1;  // the store could not be reached: no error of the entry itself
        return false;
    }
    if (st != KvStatus::Ok) entry = {};
    return true;
}

}  // namespace

std::map<std::string, std::shared_ptr<MyFileObject>, std::less<>>& MyFileObject::instances() {
    static std::map<std::string, std::shared_ptr<MyFileObject>, std::less<>> registry;
    return registry;
}

const char* MyFileObject::description() { return "旧ローカルストアからのデータ引き継ぎが正しく行われない不具合を修正"; }

MyFileObject::MyFileObject(PrivateLockClass, std::string baseName) : fileName(std::move(baseName)) {
    visible = false;  // the store shows only while it holds the alert
}

MyFileObject::~MyFileObject() = default;

platform::Files& MyFileObject::files() {
    static NoFiles none;
    platform::Files* f = platform::current().files;
    return f ? *f : none;
}

platform::KeyValueStore& MyFileObject::kv() {
    static NoKeyValueStore none;
    platform::KeyValueStore* k = platform::current().kv;
    return k ? *k : none;
}

// ------------------------------------------------------------------ registry

std::shared_ptr<MyFileObject> MyFileObject::getLocal(const std::string& name) {
    auto& reg = instances();
    if (auto it = reg.find(name); it != reg.end()) return it->second;
    auto so = std::make_shared<MyFileObject>(PrivateLockClass{}, name);
    reg[name] = so;
    if (name.empty() || !platform::Files::isSafeName(name + "_reserve1")) {
        // The items are named after the store: a name that could leave the directory is refused.
        engine::log("MyFileObject: refused store name \"" + name + "\"");
        so->data = freshRecord();
        so->FILE_STATUS = READ_FAILURE;
        so->DENY_FLG = 1;
        return so;
    }
    try {
        so->open();
    } catch (const std::exception& e) {
        engine::log("MyFileObject: open of " + name + " failed: " + e.what());
        so->data = freshRecord();
        so->DENY_FLG = 1;
        ERROR_FLG = 1;
    }
    return so;
}

void MyFileObject::close(const std::string& name) {
    auto& reg = instances();
    auto it = reg.find(name);
    if (it == reg.end()) return;
    std::shared_ptr<MyFileObject> so = it->second;
    reg.erase(it);
    so->lifecycleTokens_.clear();
    so->data.clear();
    so->CLOSED_FLG = 1;
}

void MyFileObject::forgetAll() {
    auto& reg = instances();
    for (auto& [name, so] : reg) {
        so->lifecycleTokens_.clear();
        so->alertLoopToken_.reset();
        so->data.clear();
        so->CLOSED_FLG = 1;
        if (so->parent()) so->parent()->removeChild(so.get());
    }
    reg.clear();
    LESS_MEMORY_FLG = ERROR_FLG = ALERT_FLG = RESET_DIALOG_FLG = 0;
    _spaceAvailable = 0;
}

bool MyFileObject::warnIfClosed(const char* what) {
    if (!CLOSED_FLG) return false;
    engine::log("MyFileObject: " + std::string(what) + " on the closed store \"" + fileName +
                "\": everything stays disabled until getLocal is called again");
    return true;
}

// ------------------------------------------------------------------ opening

void MyFileObject::use(Loaded& copy, int no) {
    data = std::move(copy.record);
    LOADED_NO = no;
    loaded_iterator = iteratorOf(data);
}

void MyFileObject::open() {
    engine::log(std::string("MyFileObject ") + version() + ": opening " + fileName);
    if (LESS_MEMORY_FLG) {
        data.clear();
        return;
    }
    platform::Files& f = files();
    if (f.exists(masterName())) {
        Loaded prim = loadPrimary();
        Loaded seco = loadSecondary();
        bool inUse = true;
        if (prim.ok && seco.ok) {
            int p = iteratorOf(prim.record), s = iteratorOf(seco.record);
            FILE_STATUS = READ_SUCCESS;
            if (p > s) {
                use(prim, 1);
                if (p - s > 5) writeSecondary();
            } else {
                use(seco, 2);
                if (s - p > 5) writePrimary();
            }
        } else if (prim.ok) {
            FILE_STATUS = READ_PRIM_ONLY;
            use(prim, 1);
            writeSecondary();
        } else if (seco.ok) {
            FILE_STATUS = READ_SECO_ONLY;
            use(seco, 2);
            writePrimary();
        } else {
            inUse = false;
            if (primErrorFlg && secoErrorFlg) {
                FILE_STATUS = READ_FAILURE;
                writeMarker(errorLogName(), &logFileErrorFlg);
                DENY_FLG = 1;
                ERROR_FLG = 1;
            }
        }
        if (inUse) {
            f.remove(errorLogName());
        } else {
            data = freshRecord();
        }
    } else {
        // First start, or the items of an older layout.
        Loaded prim, seco;
        if (f.exists(primName())) prim = loadPrimary();
        if (f.exists(secoName())) seco = loadSecondary();
        bool primOld = prim.ok && iteratorOf(prim.record) == 0;
        bool secoOld = seco.ok && iteratorOf(seco.record) == 0;
        const save::Record* old = primOld ? &prim.record : secoOld ? &seco.record : nullptr;
        if (primOld && secoOld) {
            // Both old: the later one (the secondary on equal dates); the primary when a
            // date cannot be read. The dates are only asked for here, where they decide.
            std::optional<int64_t> primDate = f.modifiedMs(primName()), secoDate = f.modifiedMs(secoName());
            if (primDate && secoDate && *primDate <= *secoDate) old = &seco.record;
        }
        if (old && LESS_MEMORY_FLG) old = nullptr;

        if (old) {
            // The old data is written into the fresh items at once, so no moment exists in
            // which the old copy is already replaced by an empty one.
            save::Record carried = *old;
            engine::log("MyFileObject: carrying over data of an older layout for " + fileName);
            for (const auto& [k, v] : carried) engine::log("  " + k + " = " + v.debugString());
            initialise(&carried);
            FILE_STATUS = READ_OLD_RESERVE;
        } else {
            bool ok = initialise(nullptr);
            FILE_STATUS = READ_INITIALIZE;
            if (!ok) {
                data = freshRecord();
                DENY_FLG = 1;
                ERROR_FLG = 1;
            }
        }
    }

    if (!DENY_FLG && !LESS_MEMORY_FLG) {
        // The legacy store of app versions from before this library, merged once.
        Loaded legacy = loadLegacy();
        if (legacy.ok && save::readInt(data, KEY_CONVERTED, 0) == 0 && save::readInt(legacy.record, "install", 0) == 1) {
            copyInto(data, legacy.record);
            data[KEY_CONVERTED] = save::Value(1);
            flush();
            FILE_STATUS = READ_OLD_RESERVE;
        }
    }
    if (!DENY_FLG && !LESS_MEMORY_FLG) mergeReserves();

    attachLifecycle();
    if (ERROR_FLG || LESS_MEMORY_FLG) viewAlertMessage();
    MASSDATA_WRITE_COUNT_LOG = "ダミーデータ書き込み回数：" + std::to_string(save::readInt(data, KEY_CREATE_NUM, 0)) + "回";
}

void MyFileObject::attachLifecycle() {
    if (!engine::Runtime::has()) return;
    std::weak_ptr<MyFileObject> self = std::static_pointer_cast<MyFileObject>(shared_from_this());
    auto set = [self](int MyFileObject::*field, int value) {
        return [self, field, value] {
            if (auto so = self.lock()) so.get()->*field = value;
        };
    };
    auto& life = engine::Runtime::get().lifecycle();
    using engine::AppEvent;
    lifecycleTokens_ = {
        life.add(AppEvent::Deactivate, set(&MyFileObject::activationFlg, 1), PRIORITY_FIRST),
        life.add(AppEvent::Deactivate, set(&MyFileObject::activationFlg, 2), PRIORITY_LAST),
        life.add(AppEvent::Activate, set(&MyFileObject::activationFlg, 0), PRIORITY_ACTIVATE),
        life.add(AppEvent::Exiting, set(&MyFileObject::exitFlg, 1), PRIORITY_FIRST),
    };
}

// ------------------------------------------------------------------ loading

MyFileObject::Loaded MyFileObject::loadFile(const std::string& name, int* errorFlg) {
    Loaded out;
    platform::FileRead r;
    try {
        r = files().read(name);
    } catch (const std::exception&) {
        r.status = FileStatus::ReadError;
    }
    if (r.closeFailed) LESS_MEMORY_FLG = 1;
    int error = 0;
    if (r.status != FileStatus::Ok) {
        error = readErrorType(r.status);
    } else {
        switch (save::decodeFile(r.bytes, out.record)) {
            case save::DecodeStatus::Ok: break;
            case save::DecodeStatus::Truncated: error = ERROR_TYPE_READ_EOF; break;
            case save::DecodeStatus::Damaged: error = ERROR_TYPE_READ_DEF; break;
        }
    }
    if (errorFlg) *errorFlg = error;
    out.ok = error == 0;
    if (!out.ok) out.record.clear();
    return out;
}

MyFileObject::Loaded MyFileObject::loadPrimary() { return loadFile(primName(), &primErrorFlg); }

MyFileObject::Loaded MyFileObject::loadSecondary() {
    Loaded out;
    secoErrorFlg = 0;
    platform::KeyValueStore::Entry entry;
    if (!readEntry(kv(), secoName(), entry)) return out;
    if (entry.rows.empty()) {
        secoErrorFlg = ERROR_TYPE_NOTFOUND;
        return out;
    }
    for (const auto& [key, bytes] : entry.rows) {
        save::Value v;
        if (save::decodeValue(bytes, v) != save::DecodeStatus::Ok) {
            secoErrorFlg = ERROR_TYPE_READ_DEF;  // a damaged row makes the copy unreadable
            engine::log("MyFileObject: damaged row \"" + key + "\" in " + secoName());
            return Loaded{};
        }
        out.record.emplace_hint(out.record.end(), key, std::move(v));
    }
    out.ok = true;
    return out;
}

MyFileObject::Loaded MyFileObject::loadLegacy() {
    Loaded out;
    platform::KeyValueStore::Entry entry;
    if (!readEntry(kv(), fileName, entry)) return out;
    for (const auto& [key, bytes] : entry.rows) {
        save::Value v;
        if (save::decodeValue(bytes, v) == save::DecodeStatus::Ok) out.record.emplace(key, std::move(v));
        else engine::log("MyFileObject: unreadable legacy row \"" + key + "\" skipped");
    }
    out.ok = !out.record.empty();
    return out;
}

void MyFileObject::mergeReserves() {
    Loaded got[2];
    int error[2] = {0, 0};
    for (int i = 0; i < 2; ++i) got[i] = loadFile(reserveName(i + 1), &error[i]);
    if (LESS_MEMORY_FLG) return;
    Loaded* newer = got[0].ok ? &got[0] : got[1].ok ? &got[1] : nullptr;
    if (got[0].ok && got[1].ok) {
        // both read: the later one, the first on equal dates
        std::optional<int64_t> first = files().modifiedMs(reserveName(1)), second = files().modifiedMs(reserveName(2));
        if (second.value_or(INT64_MIN) > first.value_or(INT64_MIN)) newer = &got[1];
    }
    if (newer) {
        copyInto(data, newer->record);
        flush();
        FILE_STATUS = READ_OLD_RESERVE;
    }
    // Removed only now that their data has been merged and flushed: a crash while opening
    // cannot lose them.
    if (LESS_MEMORY_FLG) return;
    for (int i = 0; i < 2; ++i)
        if (error[i] != ERROR_TYPE_NOTFOUND) files().remove(reserveName(i + 1));
}

// ------------------------------------------------------------------ writing

void MyFileObject::noteSpace() {
    if (auto s = files().freeSpace()) _spaceAvailable = static_cast<double>(*s);
}

void MyFileObject::recordFlush(const char* copy, bool ok) {
    if (!engine::Runtime::has()) return;
    engine::Runtime::get().events().record("flush", {{"store", fileName}, {"copy", copy}, {"ok", ok}});
}

bool MyFileObject::writePrimary() {
    bool ok = false;
    try {
        data[KEY_VERSION] = save::Value(version());
        save::encodeFile(data, buffer_);
        FileStatus st = files().writeAtomic(primName(), buffer_);
        noteSpace();  // what is left once the new copy is in place
        ok = st == FileStatus::Ok;
        if (st == FileStatus::CloseError) LESS_MEMORY_FLG = 1;
        if (!ok) engine::log("MyFileObject: writing " + primName() + " failed: " + platform::fileStatusName(st));
    } catch (const std::exception& e) {
        engine::log("MyFileObject: writing " + primName() + " failed: " + e.what());
    }
    if (!ok) primErrorFlg = ERROR_TYPE_WRITE_Error;
    recordFlush("primary", ok);
    return ok;
}

bool MyFileObject::writeSecondary() {
    KvStatus st = KvStatus::Failed;
    try {
        st = kv().write(secoName(), rowsOf(data), false);  // keys gone from the record stay in the entry
    } catch (const std::exception& e) {
        engine::log("MyFileObject: writing " + secoName() + " failed: " + e.what());
    }
    bool ok = st == KvStatus::Ok;
    if (st == KvStatus::Failed) LESS_MEMORY_FLG = 1;
    if (!ok) {
        secoErrorFlg = ERROR_TYPE_WRITE_Error;
        engine::log("MyFileObject: writing " + secoName() + " failed: " + platform::kvStatusName(st));
    }
    recordFlush("secondary", ok);
    return ok;
}

bool MyFileObject::writeMarker(const std::string& name, int* errorFlg) {
    static const uint8_t kOne[4] = {1, 0, 0, 0};  // the integer 1, little-endian; never read
    FileStatus st;
    try {
        st = files().writeAtomic(name, kOne);
    } catch (const std::exception&) {
        st = FileStatus::WriteError;
    }
    if (st == FileStatus::CloseError) LESS_MEMORY_FLG = 1;
    if (st != FileStatus::Ok) *errorFlg = ERROR_TYPE_WRITE_Error;
    return st == FileStatus::Ok;
}

bool MyFileObject::initialise(const save::Record* carry) {
    if (LESS_MEMORY_FLG) return false;
    data = freshRecord();
    if (carry) copyInto(data, *carry);
    loaded_iterator = 1;
    bool ok = true;

    FileStatus st = FileStatus::WriteError;
    try {
        save::encodeFile(data, buffer_);
        st = files().writeAtomic(primName(), buffer_);
    } catch (const std::exception&) {
    }
    if (st == FileStatus::Ok) {
        _size = static_cast<int64_t>(buffer_.size());
    } else {
        primErrorFlg = ERROR_TYPE_WRITE_Error;
        if (st == FileStatus::CloseError) LESS_MEMORY_FLG = 1;
        ok = false;
    }
    recordFlush("primary", st == FileStatus::Ok);

    KvStatus ks = KvStatus::Failed;
    try {
        ks = kv().write(secoName(), rowsOf(data), true);  // the entry holds exactly the fresh record
    } catch (const std::exception&) {
    }
    if (ks != KvStatus::Ok) {
        secoErrorFlg = ERROR_TYPE_WRITE_Error;
        if (ks == KvStatus::Failed) LESS_MEMORY_FLG = 1;
        ok = false;
    }
    recordFlush("secondary", ks == KvStatus::Ok);

    if (!writeMarker(masterName(), &mastErrorFlg)) ok = false;
    noteSpace();
    if (ok) files().remove(errorLogName());
    return ok;
}

bool MyFileObject::flush() {
    if (warnIfClosed("flush()")) return false;
    if (ALERT_FLG || LESS_MEMORY_FLG || DENY_FLG) return false;
    ++loaded_iterator;
    data[KEY_ITERATOR] = save::Value(loaded_iterator);
    int target = 0;
    if (IGNORE_FLG == 1 || IGNORE_FLG == 2) {
        target = IGNORE_FLG;
    } else if (activationFlg == 0) {
        target = LAST_WRITE_NO = 1;
    } else if (activationFlg == 1 || exitFlg == 1) {
        target = LAST_WRITE_NO = 2;
    }
    bool ok = target == 1 ? writePrimary() : target == 2 ? writeSecondary() : false;
    if (!ok && IGNORE_FLG == 0) IGNORE_FLG = LAST_WRITE_NO;
    return ok;
}

void MyFileObject::clear() {
    if (warnIfClosed("clear()")) return;
    files().remove(masterName());
    files().remove(primName());
    files().remove(errorLogName());
    FILE_STATUS = READ_SUCCESS;
    initialise(nullptr);
}

void MyFileObject::test_PrimaryDelete() {
    if (warnIfClosed("test_PrimaryDelete()")) return;
    files().remove(primName());
}

void MyFileObject::test_SecondaryDelete() {
    if (warnIfClosed("test_SecondaryDelete()")) return;
    kv().write(secoName(), {}, true);
}

void MyFileObject::writeHaveAllElements() {
    for (const auto& [k, v] : data) {
        if (const save::Array* a = v.asArray()) {
            for (size_t i = 0; i < a->size(); ++i) engine::log(k + "[" + std::to_string(i) + "] = " + (*a)[i].debugString());
        } else {
            engine::log(k + " = " + v.debugString());
        }
    }
}

// ------------------------------------------------------------------ the alert

void MyFileObject::viewAlertMessage() {
    if (ALERT_FLG) return;
    if (warnIfClosed("viewAlertMessage()")) return;
    engine::DisplayObjectContainer* root =
        alertRoot ? alertRoot() : engine::Runtime::has() ? &engine::Runtime::get().stage().root() : nullptr;
    if (!root) return;
    ALERT_FLG = 1;
    auto self = shared_from_this();
    if (parent()) parent()->removeChild(this);
    if (!dialog_) {
        dialog_ = std::make_shared<MfoAlertDialog>();
        addChild(dialog_);
    }
    root->addChildAt(self, 0);
    x = y = 0;
    visible = true;
    dialog_->restart_dialog->visible = false;
    dialog_->dialog->visible = true;
    dialog_->dialog->gotoAndStop(1);
    std::weak_ptr<MyFileObject> weak = std::static_pointer_cast<MyFileObject>(self);
    dialog_->dialog->init_btn->on(engine::PointerType::Tap, [weak](engine::PointerEvent&) {
        if (auto so = weak.lock()) so->onInitBtn();
    });
    if (engine::Runtime::has()) {
        alertLoopToken_ = engine::Runtime::get().stage().addEnterFrame([weak] {
            if (auto so = weak.lock()) so->error_dialog_loop();
        });
    }
    error_dialog_loop();  // on top from the first frame
    RESET_DIALOG_FLG = 1;
}

void MyFileObject::error_dialog_loop() {
    engine::DisplayObjectContainer* root = parent();
    if (!root) return;
    // The alert blocks the game, so it stays above every scene, also one that replaced
    // another in the same frame; only the fullscreen ad frame, when shown, goes above it.
    engine::DisplayObject* ad = zengamenFrame ? zengamenFrame() : nullptr;
    if (ad && ad->parent() != root) ad = nullptr;
    size_t n = root->numChildren();
    bool inPlace = ad ? (n >= 2 && root->getChildAt(n - 1) == ad && root->getChildAt(n - 2) == this)
                      : root->getChildAt(n - 1) == this;
    if (inPlace) return;
    root->raiseToTop(this);
    if (ad) root->raiseToTop(ad);
}

void MyFileObject::onInitBtn() {
    if (RESET_DIALOG_FLG == 1) {
        RESET_DIALOG_FLG = 2;
        dialog_->dialog->gotoAndStop(2);
    } else if (RESET_DIALOG_FLG == 2) {
        auto stores = instances();  // a copy: initialising touches nothing in the registry
        for (auto& [name, so] : stores)
            if (!so->CLOSED_FLG) so->initialise(nullptr);
        dialog_->restart_dialog->visible = true;
        dialog_->dialog->visible = false;
        dialog_->dialog->init_btn->off(engine::PointerType::Tap);
        alertLoopToken_.reset();
        RESET_DIALOG_FLG = 3;
    }
}
