#include "game/save/MyFileObject.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/save/MfoAlertDialog.h"
#include "game/save/SaveCodec.h"
#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "platform/SaveWriter.h"

using platform::FileStatus;
using KvStatus = platform::KeyValueStore::Status;

int MyFileObject::LESS_MEMORY_FLG = 0;
int MyFileObject::ERROR_FLG = 0;
int MyFileObject::ALERT_FLG = 0;
int MyFileObject::RESET_DIALOG_FLG = 0;
double MyFileObject::_spaceAvailable = 0;
MyFileObject::Trouble MyFileObject::trouble = MyFileObject::Trouble::None;
std::function<engine::DisplayObjectContainer*()> MyFileObject::alertRoot;
std::function<engine::DisplayObject*()> MyFileObject::zengamenFrame;

namespace {

// Sets a key of the record, making its name only when the key is new (the store's own
// keys are longer than a short string).
void setKey(save::Record& record, std::string_view key, save::Value value) {
    if (auto it = record.find(key); it != record.end()) it->second = std::move(value);
    else record.emplace(std::string(key), std::move(value));
}

// Services used when the platform has none: nothing can be read or written.
class NoFiles : public platform::Files {
public:
    platform::FileRead read(std::string_view, uint64_t) override { return {}; }
    FileStatus writeAtomic(std::string_view, std::span<const uint8_t>) override { return FileStatus::WriteError; }
    FileStatus overwrite(std::string_view, uint64_t, std::span<const uint8_t>, uint64_t) override {
        return FileStatus::WriteError;
    }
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

// Something other than a regular file, or a file longer than any save, is a damaged copy.
int readErrorType(FileStatus s) {
    switch (s) {
        case FileStatus::NotFound: return MyFileObject::ERROR_TYPE_NOTFOUND;
        case FileStatus::ReadError: return MyFileObject::ERROR_TYPE_READ_IO;
        default: return MyFileObject::ERROR_TYPE_READ_DEF;
    }
}

// Reads an entry of the key-value store (no rows when there is none). Unreachable: the
// store cannot be reached, which puts the stores into the low-storage state. Damaged: the
// store's data is damaged, so the entry is a damaged copy.
enum class EntryRead { Read, Unreachable, Damaged };
EntryRead readEntry(platform::KeyValueStore& kv, const std::string& name, platform::KeyValueStore::Entry& entry) {
    KvStatus st;
    try {
        st = kv.read(name, entry);
    } catch (const std::exception&) {
        st = KvStatus::Failed;
    }
    if (st == KvStatus::Damaged) {
        entry = {};
        return EntryRead::Damaged;
    }
    if (st == KvStatus::Failed || st == KvStatus::Pending) {
        MyFileObject::LESS_MEMORY_FLG = 1;  // the store could not be reached: no error of the entry itself
        MyFileObject::trouble = MyFileObject::Trouble::KeyValueStore;
        return EntryRead::Unreachable;
    }
    if (st != KvStatus::Ok) entry = {};
    return EntryRead::Read;
}

MyFileObject::Trouble troubleOf(FileStatus s) {
    return s == FileStatus::NoSpace ? MyFileObject::Trouble::NoSpace : MyFileObject::Trouble::Files;
}

}  // namespace

// What the writes of one store need: the services, the item names and the primary's slots.
// The writer's thread uses it while it writes this store's images; the frame's thread
// only while the writer is idle.
struct MyFileObject::Disk {
    platform::Files* files = nullptr;
    platform::KeyValueStore* kv = nullptr;
    std::string prim, seco;
    Slots slots;

    // One slot of the primary: in place over the older slot, or, when the file is not (or
    // no longer) as this store last saw it, or the record outgrew its slot, as a whole new
    // file.
    FileStatus writeSlot(std::span<const uint8_t> slot, uint64_t sequence, bool whole) {
        FileStatus st = FileStatus::WriteError;
        try {
            const uint64_t size = slots.slotSize;
            if (!whole && size && slot.size() <= size) {
                st = files->overwrite(prim, uint64_t(slots.next) * size, slot, 2 * size);
                if (st == FileStatus::Ok) {
                    slots.next = 1 - slots.next;
                    slots.sequence = sequence;
                }
                whole = st == FileStatus::NotFound;
            } else {
                whole = true;
            }
            if (whole) {
                uint64_t newSize = save::slotSizeFor(slot.size());
                st = files->writeAtomic(prim, save::slotFile(slot, newSize));
                if (st == FileStatus::Ok) slots = Slots{newSize, 1, sequence};
            }
        } catch (const std::exception&) {
            st = FileStatus::WriteError;
        }
        return st;
    }
    // The secondary entry as an exact copy of `record`, the check row in the same transaction.
    KvStatus writeEntry(const save::Record& record) {
        save::Rows rows;
        if (save::encodeEntry(record, rows) != save::EncodeStatus::Ok) return KvStatus::Failed;
        try {
            return kv->write(seco, rows, true);
        } catch (const std::exception&) {
            return KvStatus::Failed;
        }
    }
    int64_t freeSpace() {
        try {
            if (auto f = files->freeSpace()) return static_cast<int64_t>(*f);
        } catch (const std::exception&) {
        }
        return -1;
    }
};

// The writes of one copy of a store, made by the platform's writer. The image is a slot
// of the primary (the record as the flush left it); what was asked: a = the copy (1
// primary, 2 secondary), b = the slot's sequence, c = the record's counter. What was
// found: a = the copy's status, b = the other copy's when that was tried instead (else
// -1), c = the free space afterwards (-1 unknown).
class MyFileObject::CopyChannel : public platform::SaveWriter::Channel {
public:
    using Note = platform::SaveWriter::Note;
    CopyChannel(std::shared_ptr<Disk> disk, std::weak_ptr<MyFileObject> owner)
        : disk_(std::move(disk)), owner_(std::move(owner)) {}

    Note write(std::vector<uint8_t>& image, const Note& asked) override {
        Note found;
        found.b = -1;
        if (asked.a == 1) {
            FileStatus st = disk_->writeSlot(image, static_cast<uint64_t>(asked.b), false);
            found.a = static_cast<int64_t>(st);
            if (st != FileStatus::Ok) found.b = static_cast<int64_t>(writeEntryFrom(image));
        } else {
            KvStatus ks = writeEntryFrom(image);
            found.a = static_cast<int64_t>(ks);
            if (ks != KvStatus::Ok) {
                // The primary instead, stamped with the library's version as every primary write.
                save::Record record;
                std::vector<uint8_t> slot;
                FileStatus st = FileStatus::WriteError;
                if (save::decodeFile(image, record) == save::DecodeStatus::Ok) {
                    setKey(record, KEY_VERSION, save::Value(version()));
                    if (save::encodeSlot(record, static_cast<uint64_t>(asked.b), slot) == save::EncodeStatus::Ok)
                        st = disk_->writeSlot(slot, static_cast<uint64_t>(asked.b), false);
                }
                found.b = static_cast<int64_t>(st);
            }
        }
        found.c = disk_->freeSpace();
        return found;
    }
    void written(const Note& asked, const Note& found) override {
        if (auto so = owner_.lock())
            so->copyWritten(static_cast<int>(asked.a), static_cast<int>(found.a), static_cast<int>(found.b),
                            static_cast<int>(asked.c), found.c);
    }

private:
    KvStatus writeEntryFrom(const std::vector<uint8_t>& image) {
        save::Record record;
        if (save::decodeFile(image, record) != save::DecodeStatus::Ok) return KvStatus::Failed;
        return disk_->writeEntry(record);
    }
    std::shared_ptr<Disk> disk_;
    std::weak_ptr<MyFileObject> owner_;
};

std::map<std::string, std::shared_ptr<MyFileObject>, std::less<>>& MyFileObject::instances() {
    static std::map<std::string, std::shared_ptr<MyFileObject>, std::less<>> registry;
    return registry;
}

const char* MyFileObject::description() { return "旧ローカルストアからのデータ引き継ぎが正しく行われない不具合を修正"; }

MyFileObject::MyFileObject(PrivateLockClass, std::string baseName)
    : fileName(std::move(baseName)), disk_(std::make_shared<Disk>()), slots_(disk_->slots) {
    visible = false;  // the store shows only while it holds the alert
    disk_->prim = primName();
    disk_->seco = secoName();
}

MyFileObject::~MyFileObject() = default;

platform::Files& MyFileObject::files() {
    static NoFiles none;
    platform::Files* f = platform::current().files;
    return f ? *f : none;
}

platform::SaveWriter& MyFileObject::writer() {
    static platform::InlineSaveWriter inline_;
    platform::SaveWriter* w = platform::current().saveWriter;
    return w ? *w : inline_;
}

namespace {
// Going to the background waits for the writer at most 2 s in all, from the first
// deactivation handler on (the secondary's flush and the last handler share the bound).
constexpr int kBackgroundWaitMs = 2000;
std::chrono::steady_clock::time_point g_backgroundDeadline;
int msUntilBackgroundDeadline() {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(g_backgroundDeadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(left.count(), kBackgroundWaitMs)));
}
}  // namespace

// Everything given to the writer is written and heard of: the frame's thread may touch the
// files, the key-value store and the slots itself.
void MyFileObject::drain() { writer().settle(-1); }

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
        so->viewAlertMessage();  // nothing of this store is saved: the player is told
    }
    return so;
}

void MyFileObject::close(const std::string& name) {
    auto& reg = instances();
    auto it = reg.find(name);
    if (it == reg.end()) return;
    std::shared_ptr<MyFileObject> so = it->second;
    reg.erase(it);
    so->writePending();  // taken by a flush of this frame: written before the store goes
    writer().settle(2000);
    so->lifecycleTokens_.clear();
    so->data.clear();
    so->CLOSED_FLG = 1;
}

void MyFileObject::forgetAll() {
    auto& reg = instances();
    // What the stores were given is written first (the program's exit waits at most 2 s).
    for (auto& [name, so] : reg) so->writePending();
    writer().settle(2000);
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
    trouble = Trouble::None;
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

// Uses the copy with the higher counter (the secondary on equal ones), repairing the
// other one when it lags by more than 5 or could not be read. False: neither was read.
bool MyFileObject::useNewer(Loaded& prim, Loaded& seco) {
    if (prim.ok && seco.ok) {
        int p = iteratorOf(prim.record), s = iteratorOf(seco.record);
        FILE_STATUS = READ_SUCCESS;
        if (p > s) {
            use(prim, 1);
            if (p - s > 5 && writeSecondary(data) == Wrote::Done) seco.previous = false;
        } else {
            use(seco, 2);
            if (s - p > 5 && writePrimary() == Wrote::Done) prim.previous = false;
        }
    } else if (prim.ok) {
        FILE_STATUS = READ_PRIM_ONLY;
        use(prim, 1);
        if (writeSecondary(data) == Wrote::Done) seco.previous = false;
    } else if (seco.ok) {
        FILE_STATUS = READ_SECO_ONLY;
        use(seco, 2);
        if (writePrimary() == Wrote::Done) prim.previous = false;
    } else {
        return false;
    }
    return true;
}

// A save of the previous layout is written again in this one: the primary as two slots,
// the secondary with its check row, both from the record in use.
void MyFileObject::carryOver(const Loaded& prim, const Loaded& seco) {
    if (prim.ok && prim.previous) {
        engine::log("MyFileObject: " + primName() + " carried over to the two-slot layout");
        writePrimary();
    }
    if (seco.ok && seco.previous) {
        engine::log("MyFileObject: " + secoName() + " carried over to the checked layout");
        writeSecondary(data);
    }
}

void MyFileObject::open() {
    engine::info(std::string("MyFileObject ") + version() + ": opening " + fileName);
    if (LESS_MEMORY_FLG) {
        data.clear();
        return;
    }
    drain();
    disk_->files = &files();
    disk_->kv = &kv();
    std::weak_ptr<MyFileObject> self = std::static_pointer_cast<MyFileObject>(shared_from_this());
    primChannel_ = std::make_shared<CopyChannel>(disk_, self);
    secoChannel_ = std::make_shared<CopyChannel>(disk_, self);
    platform::Files& f = files();
    const bool master = f.exists(masterName());
    Loaded prim, seco;
    if (master || f.exists(primName())) prim = loadPrimary();
    seco = loadSecondary();
    if (kvDamaged_) {
        // A damaged database holds nothing to trust. With a whole primary the data is not
        // lost: the database is set aside for the player and a fresh one gets the entry
        // from the record (the copy is repaired below as any unreadable secondary is).
        // Without one it stays as it is, the last place the data may still be found.
        if (prim.ok) startKvAfresh();
        else engine::log("MyFileObject: the key-value store is damaged and " + primName() + " cannot be read");
    }
    if (seco.ok && seco.previous && prim.layout == save::kSlotVersion) {
        // An entry without its check row next to a primary of this layout has lost rows.
        engine::log("MyFileObject: " + secoName() + " has no check row: unreadable");
        seco = Loaded{};
        secoErrorFlg = ERROR_TYPE_READ_DEF;
    }
    // A copy that reads whole with a counter is of this layout, marker or not.
    const bool current = (prim.ok && iteratorOf(prim.record) > 0) || (seco.ok && iteratorOf(seco.record) > 0);

    if (master || current) {
        if (!master) engine::log("MyFileObject: the marker of " + fileName + " was missing; the copies are used");
        if (useNewer(prim, seco)) {
            f.remove(errorLogName());
            if (!master) writeMarker(masterName(), &mastErrorFlg);
            carryOver(prim, seco);
        } else {
            if (primErrorFlg && secoErrorFlg) {
                FILE_STATUS = READ_FAILURE;
                writeMarker(errorLogName(), &logFileErrorFlg);
                DENY_FLG = 1;
                ERROR_FLG = 1;
            }
            data = freshRecord();
        }
    } else {
        // First start, or the items of an older layout. The secondary counts only where
        // the older layout left its plain file.
        if (!f.exists(secoName())) {
            seco = Loaded{};
            secoErrorFlg = 0;
        }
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
        life.add(AppEvent::Deactivate,
                 [self] {
                     if (auto so = self.lock()) {
                         so->activationFlg = 1;
                         g_backgroundDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBackgroundWaitMs);
                         so->deactivationTick_ = engine::Runtime::has() && engine::Runtime::get().stage().inFrame();
                     }
                 },
                 PRIORITY_FIRST),
        life.add(AppEvent::Deactivate,
                 [self] {
                     if (auto so = self.lock()) {
                         so->activationFlg = 2;
                         writer().settle(msUntilBackgroundDeadline());  // the app goes away with its writes on the disk
                     }
                 },
                 PRIORITY_LAST),
        life.add(AppEvent::Activate, set(&MyFileObject::activationFlg, 0), PRIORITY_ACTIVATE),
        life.add(AppEvent::Exiting, set(&MyFileObject::exitFlg, 1), PRIORITY_FIRST),
        engine::Runtime::get().stage().addFrameEnd([self] {
            if (auto so = self.lock()) {
                so->writePending();
                so->deactivationTick_ = false;
            }
        }),
    };
}

// ------------------------------------------------------------------ loading

MyFileObject::Loaded MyFileObject::loadFile(const std::string& name, int* errorFlg, save::PrimaryLayout* layout,
                                            bool* damaged) {
    Loaded out;
    platform::FileRead r;
    try {
        r = files().read(name, save::kMaxPrimaryFile);  // a longer file is damage, read no further
    } catch (const std::exception&) {
        r.status = FileStatus::ReadError;
    }
    if (r.closeFailed) {
        LESS_MEMORY_FLG = 1;
        trouble = Trouble::Files;
    }
    int error = 0;
    save::PrimaryLayout seen;
    if (r.status != FileStatus::Ok) {
        error = readErrorType(r.status);
    } else {
        switch (save::decodePrimary(r.bytes, out.record, seen)) {
            case save::DecodeStatus::Ok: break;
            case save::DecodeStatus::Truncated: error = ERROR_TYPE_READ_EOF; break;
            case save::DecodeStatus::Damaged: error = ERROR_TYPE_READ_DEF; break;
        }
        if (damaged) *damaged = error != 0;
    }
    if (errorFlg) *errorFlg = error;
    if (layout) *layout = seen;
    out.ok = error == 0;
    out.layout = seen.version;
    if (!out.ok) out.record.clear();
    return out;
}

MyFileObject::Loaded MyFileObject::loadPrimary() {
    save::PrimaryLayout layout;
    Loaded out = loadFile(primName(), &primErrorFlg, &layout);
    slots_ = Slots{};
    if (out.ok) {
        out.previous = layout.version == save::kFileVersion;
        // Where the next overwrite goes: the slot that does not hold this record. A file
        // of another shape is replaced whole.
        slots_.sequence = layout.sequence;
        sequenceAsked_ = layout.sequence;
        if (layout.slotSize) {
            slots_.slotSize = layout.slotSize;
            slots_.next = 1 - layout.slot;
        }
        if (layout.version == save::kSlotVersion && !layout.otherWhole)
            engine::info("MyFileObject: " + primName() + " holds one whole slot");
    }
    return out;
}

MyFileObject::Loaded MyFileObject::loadSecondary() {
    Loaded out;
    secoErrorFlg = 0;
    platform::KeyValueStore::Entry entry;
    switch (readEntry(kv(), secoName(), entry)) {
        case EntryRead::Read: break;
        case EntryRead::Unreachable: return out;
        case EntryRead::Damaged:
            kvDamaged_ = true;
            secoErrorFlg = ERROR_TYPE_READ_DEF;
            return out;
    }
    switch (entry.rows.empty() ? save::EntryCheck::Whole : save::decodeEntry(entry.rows, out.record)) {
        case save::EntryCheck::Whole: break;
        case save::EntryCheck::Unchecked: out.previous = true; break;
        case save::EntryCheck::Broken:
            secoErrorFlg = ERROR_TYPE_READ_DEF;  // a damaged row, or rows that do not match the check
            engine::log("MyFileObject: " + secoName() + " fails its check");
            return Loaded{};
    }
    if (out.record.empty()) {
        secoErrorFlg = ERROR_TYPE_NOTFOUND;
        return Loaded{};
    }
    out.ok = true;
    return out;
}

MyFileObject::Loaded MyFileObject::loadLegacy() {
    Loaded out;
    platform::KeyValueStore::Entry entry;
    if (readEntry(kv(), fileName, entry) != EntryRead::Read) return out;
    for (const auto& [key, bytes] : entry.rows) {
        save::Value v;
        if (key == save::kEntryCheckKey) continue;
        if (save::decodeRecordValue(bytes, v) == save::DecodeStatus::Ok) out.record.emplace(key, std::move(v));
        else engine::log("MyFileObject: unreadable legacy row \"" + key + "\" skipped");
    }
    out.ok = !out.record.empty();
    return out;
}

void MyFileObject::mergeReserves() {
    Loaded got[2];
    bool damaged[2] = {false, false};
    for (int i = 0; i < 2; ++i) got[i] = loadFile(reserveName(i + 1), nullptr, nullptr, &damaged[i]);
    if (LESS_MEMORY_FLG) return;
    Loaded* newer = got[0].ok ? &got[0] : got[1].ok ? &got[1] : nullptr;
    if (got[0].ok && got[1].ok) {
        // both read: the later one, the first on equal dates
        std::optional<int64_t> first = files().modifiedMs(reserveName(1)), second = files().modifiedMs(reserveName(2));
        if (second.value_or(INT64_MIN) > first.value_or(INT64_MIN)) newer = &got[1];
    }
    bool saved = false;
    if (newer) {
        copyInto(data, newer->record);
        saved = flush();
        FILE_STATUS = READ_OLD_RESERVE;
    }
    // A reserve goes once a flush holds its data, or when nothing in it can be read; after
    // a failed flush, or a file that could not be read at all, it stays for the next open.
    for (int i = 0; i < 2; ++i)
        if ((got[i].ok && saved) || damaged[i]) files().remove(reserveName(i + 1));
}

// ------------------------------------------------------------------ writing

void MyFileObject::noteSpace() {
    if (auto s = files().freeSpace()) _spaceAvailable = static_cast<double>(*s);
}

// Records the flush event of a write of one copy (or of a refusal, copy "none"). A copy
// that has failed its last kKeepsFailing writes while the other one is written is told
// once a session, in the log and as the field `failing` of the other copy's event: the
// record then lives in one copy only.
void MyFileObject::recordFlush(const char* copy, bool ok, const char* why, int counter) {
    const std::string_view name(copy);
    const bool primary = name == "primary", secondary = name == "secondary";
    const char* failing = nullptr;
    if (primary || secondary) {
        int& mine = primary ? primFailures_ : secoFailures_;
        mine = ok ? 0 : mine + 1;
        int other = primary ? secoFailures_ : primFailures_;
        bool& told = primary ? secoFailingTold_ : primFailingTold_;
        if (ok && other >= kKeepsFailing && !told) {
            told = true;
            failing = primary ? "secondary" : "primary";
            engine::log("MyFileObject: " + (primary ? secoName() : primName()) + " failed its last " +
                        std::to_string(other) + " writes: " + fileName + " is saved in " +
                        (primary ? primName() : secoName()) + " alone");
        }
    }
    if (!engine::Runtime::has()) return;
    auto& events = engine::Runtime::get().events();
    // A copy written says which record it now holds: its counter.
    if (ok && failing)
        events.record("flush", {{"store", fileName}, {"copy", copy}, {"ok", true}, {"failing", failing}, {"counter", counter}});
    else if (ok) events.record("flush", {{"store", fileName}, {"copy", copy}, {"ok", true}, {"counter", counter}});
    else if (name == "none")  // refused: nothing was written
        events.record("flush", {{"store", fileName}, {"copy", copy}, {"ok", false}, {"why", why}});
    else
        events.record("flush", {{"store", fileName}, {"copy", copy}, {"ok", false},
                                {"error", ERROR_TYPE_WRITE_Error}, {"why", why}});
}

// A record past the codec's limits is not written at all: the flush fails, reported as a
// failed write of the copy it was meant for (its failure streak is not counted: the copy
// did nothing wrong).
void MyFileObject::refuseRecord(int copy, save::EncodeStatus why) {
    (copy == 1 ? primErrorFlg : secoErrorFlg) = ERROR_TYPE_WRITE_Error;
    engine::log("MyFileObject: " + fileName + " not saved: the record is " + save::encodeStatusName(why) +
                " to be read back (nothing written)");
    int& streak = copy == 1 ? primFailures_ : secoFailures_;
    int kept = streak;
    recordFlush(copy == 1 ? "primary" : "secondary", false, save::encodeStatusName(why));
    streak = kept;
}

// Writes one slot of the primary on the frame's thread (opening, initialising: the writer
// is idle). Records the flush event.
FileStatus MyFileObject::writeSlot(const std::vector<uint8_t>& slot, uint64_t sequence, bool whole) {
    FileStatus st = disk_->writeSlot(slot, sequence, whole);
    if (sequence > sequenceAsked_) sequenceAsked_ = sequence;
    noteSpace();  // what is left once the new copy is in place
    primaryWritten(st, iteratorOf(data));
    return st;
}

// What a write of the primary found, heard on the frame's thread.
void MyFileObject::primaryWritten(FileStatus st, int counter) {
    if (st != FileStatus::Ok) {
        primErrorFlg = ERROR_TYPE_WRITE_Error;
        lastTrouble_ = troubleOf(st);
        engine::log("MyFileObject: writing " + primName() + " failed: " + platform::fileStatusName(st));
    }
    recordFlush("primary", st == FileStatus::Ok, platform::fileStatusName(st), counter);
}

// What a write of the secondary found. True when it was written.
bool MyFileObject::secondaryWritten(int kvStatus, int counter) {
    KvStatus st = static_cast<KvStatus>(kvStatus);
    bool ok = st == KvStatus::Ok;
    if (!ok) {
        secoErrorFlg = ERROR_TYPE_WRITE_Error;
        lastTrouble_ = st == KvStatus::Pending ? Trouble::NoSpace : Trouble::KeyValueStore;
        engine::log("MyFileObject: writing " + secoName() + " failed: " + platform::kvStatusName(st));
    }
    recordFlush("secondary", ok, platform::kvStatusName(st), counter);
    return ok;
}

// The writer wrote an image of this store: `copy` with status `first`, and the other copy
// with `second` when the first failed (-1: not tried). Now the flush counts as done or
// failed: its events, the failure streaks, the low-storage state and the alert.
void MyFileObject::copyWritten(int copy, int first, int second, int counter, int64_t freeSpace) {
    if (CLOSED_FLG) return;
    if (freeSpace >= 0) _spaceAvailable = static_cast<double>(freeSpace);
    auto wrote = [&](int which, int status) {
        if (which == 1) {
            FileStatus st = static_cast<FileStatus>(status);
            primaryWritten(st, counter);
            return st == FileStatus::Ok;
        }
        return secondaryWritten(status, counter);
    };
    lastWriteOk_ = wrote(copy, first);
    if (lastWriteOk_ || second < 0) return;
    engine::log("MyFileObject: " + fileName + " writes the other copy instead");
    if (copy == 2) data[KEY_VERSION] = save::Value(version());  // stamped on the primary
    lastWriteOk_ = wrote(3 - copy, second);
    if (!lastWriteOk_) troubled(lastTrouble_);
}

MyFileObject::Wrote MyFileObject::writePrimary() {
    pending_.clear();  // this write supersedes one the frame was waiting to make
    data[KEY_VERSION] = save::Value(version());
    std::vector<uint8_t> slot;
    const uint64_t sequence = sequenceAsked_ + 1;
    if (save::EncodeStatus es = save::encodeSlot(data, sequence, slot); es != save::EncodeStatus::Ok) {
        refuseRecord(1, es);
        return Wrote::Refused;
    }
    return writeSlot(slot, sequence) == FileStatus::Ok ? Wrote::Done : Wrote::Failed;
}

// The secondary is rewritten whole: the entry becomes an exact copy of the record, with
// the check row in the same transaction.
MyFileObject::Wrote MyFileObject::writeSecondary(const save::Record& record) {
    save::Rows rows;
    if (save::EncodeStatus es = save::encodeEntry(record, rows); es != save::EncodeStatus::Ok) {
        refuseRecord(2, es);
        return Wrote::Refused;
    }
    KvStatus st = KvStatus::Failed;
    try {
        st = kv().write(secoName(), rows, true);
    } catch (const std::exception& e) {
        engine::log("MyFileObject: writing " + secoName() + " failed: " + e.what());
    }
    return secondaryWritten(static_cast<int>(st), iteratorOf(record)) ? Wrote::Done : Wrote::Failed;
}

// Hands the record to the writer for `copy` (1 primary, 2 secondary; the other copy when
// that fails; both failing is the low-storage state) and waits for it: as long as it
// takes outside a frame, at most 2 s for the secondary (going to the background). A
// record the codec refuses goes to neither. True when written, or still being written
// when the wait ended.
bool MyFileObject::writeNow(int copy) {
    if (!primChannel_) return false;  // a store that never opened its items writes nothing
    pending_.clear();  // this write supersedes one the frame was waiting to make
    if (copy == 1) setKey(data, KEY_VERSION, save::Value(version()));
    const uint64_t sequence = sequenceAsked_ + 1;
    save::EncodeStatus es = save::encodeSlot(data, sequence, asking_);
    if (es == save::EncodeStatus::Ok && copy == 2) {
        save::Rows rows;
        es = save::encodeEntry(data, rows);
    }
    if (es != save::EncodeStatus::Ok) {
        refuseRecord(copy, es);
        return false;
    }
    sequenceAsked_ = sequence;
    platform::SaveWriter::Note asked;
    asked.a = copy;
    asked.b = static_cast<int64_t>(sequence);
    asked.c = iteratorOf(data);
    lastWriteOk_ = false;
    writer().put(copy == 1 ? primChannel_ : secoChannel_, asking_, asked);
    asking_.clear();
    // going to the background: within what is left of its 2 s (a flush of the secondary
    // outside a deactivation, once the app exits: 2 s of its own)
    const int limit = copy == 1 ? -1 : activationFlg == 1 ? msUntilBackgroundDeadline() : kBackgroundWaitMs;
    if (!writer().settle(limit)) return true;  // taken: it is heard of later
    return lastWriteOk_;
}

// The flush a frame asked for, at the frame's end: handed to the writer (a stepped writer
// is waited for here, so the outcome is heard in this frame). What the writer finished
// since the last frame's end is heard of first.
void MyFileObject::writePending() {
    writer().deliver();
    if (pending_.empty() || !primChannel_) return;
    platform::SaveWriter::Note asked;
    asked.a = 1;
    asked.b = static_cast<int64_t>(pendingSequence_);
    asked.c = pendingCounter_;
    writer().put(primChannel_, pending_, asked);
    pending_.clear();  // the writer's spare buffer: its room is kept
    if (writer().stepped()) writer().settle(-1);
}

// The key-value store's data is damaged: it is set aside, kept for the player, and an
// empty store takes its place.
bool MyFileObject::startKvAfresh() {
    std::string kept;
    KvStatus st = KvStatus::Failed;
    try {
        st = kv().startAfresh(kept);
    } catch (const std::exception&) {
    }
    if (st != KvStatus::Ok) {
        engine::log("MyFileObject: the key-value store is damaged and cannot be set aside: " +
                    std::string(platform::kvStatusName(st)));
        return false;
    }
    kvDamaged_ = false;
    engine::log("MyFileObject: the key-value store was damaged: kept as " + kept + ", a fresh one takes " +
                secoName() + " from " + primName());
    return true;
}

void MyFileObject::troubled(Trouble why) {
    LESS_MEMORY_FLG = 1;
    trouble = why;
    engine::log("MyFileObject: neither copy of " + fileName + " can be written: no store saves again");
    viewAlertMessage();
}

bool MyFileObject::writeMarker(const std::string& name, int* errorFlg) {
    static const uint8_t kOne[4] = {1, 0, 0, 0};  // the integer 1, little-endian; never read
    FileStatus st;
    try {
        st = files().writeAtomic(name, kOne);
    } catch (const std::exception&) {
        st = FileStatus::WriteError;
    }
    if (st == FileStatus::CloseError) {
        LESS_MEMORY_FLG = 1;
        trouble = Trouble::Files;
    }
    if (st != FileStatus::Ok) {
        *errorFlg = ERROR_TYPE_WRITE_Error;
        if (trouble == Trouble::None) trouble = troubleOf(st);
    }
    return st == FileStatus::Ok;
}

bool MyFileObject::initialise(const save::Record* carry) {
    if (LESS_MEMORY_FLG) return false;
    drain();
    pending_.clear();
    data = freshRecord();
    if (carry) copyInto(data, *carry);
    loaded_iterator = 1;
    bool ok = true;

    // A new file: the versions of the old one are gone.
    std::vector<uint8_t> slot;
    save::Rows rows;
    const uint64_t sequence = sequenceAsked_ + 1;
    if (save::EncodeStatus es = save::encodeSlot(data, sequence, slot); es == save::EncodeStatus::Ok) {
        save::encodeEntry(data, rows);
    } else {
        refuseRecord(1, es);  // data carried over that no copy can hold
        return false;
    }
    FileStatus st = writeSlot(slot, sequence, true);
    if (st == FileStatus::Ok) {
        _size = static_cast<int64_t>(2 * slots_.slotSize);
    } else {
        if (st == FileStatus::CloseError) LESS_MEMORY_FLG = 1;
        trouble = troubleOf(st);
        ok = false;
    }

    KvStatus ks = KvStatus::Failed;
    auto writeEntry = [&] {
        try {
            ks = kv().write(secoName(), rows, true);  // the entry holds exactly the fresh record
        } catch (const std::exception&) {
            ks = KvStatus::Failed;
        }
    };
    writeEntry();
    // Initialising gives up what the copies held, so a damaged key-value store is set
    // aside (kept for the player) and a fresh one takes the entry.
    if (ks == KvStatus::Damaged && startKvAfresh()) writeEntry();
    if (ks != KvStatus::Ok) {
        secoErrorFlg = ERROR_TYPE_WRITE_Error;
        if (ks == KvStatus::Failed) LESS_MEMORY_FLG = 1;
        trouble = ks == KvStatus::Pending ? Trouble::NoSpace : Trouble::KeyValueStore;
        ok = false;
    }
    recordFlush("secondary", ks == KvStatus::Ok, platform::kvStatusName(ks), iteratorOf(data));

    if (!writeMarker(masterName(), &mastErrorFlg)) ok = false;
    noteSpace();
    if (ok) files().remove(errorLogName());
    return ok;
}

bool MyFileObject::mayWait() const {
    return !lifecycleTokens_.empty() && engine::Runtime::has() && engine::Runtime::get().stage().inFrame();
}

bool MyFileObject::flush() {
    if (warnIfClosed("flush()")) return false;
    if (ALERT_FLG || LESS_MEMORY_FLG || DENY_FLG) {
        recordFlush("none", false, ALERT_FLG ? "alert" : LESS_MEMORY_FLG ? "low storage" : "denied");
        return false;
    }
    ++loaded_iterator;
    setKey(data, KEY_ITERATOR, save::Value(loaded_iterator));
    int target = 0;
    if (IGNORE_FLG == 1 || IGNORE_FLG == 2) {
        target = IGNORE_FLG;
    } else if (activationFlg == 0) {
        target = LAST_WRITE_NO = 1;
    } else if (activationFlg == 1 || exitFlg == 1 || deactivationTick_) {
        // going to the background, or still in the frame that went there
        target = LAST_WRITE_NO = 2;
    }
    if (target == 0) {
        recordFlush("none", false, "background");  // in the background: nothing is written
        return false;
    }
    if (target == 1 && mayWait()) {
        // The frame's end writes it, with the record as this flush leaves it. A record the
        // codec refuses fails here, and the frame's end writes what an earlier flush of
        // the frame asked for, if any.
        setKey(data, KEY_VERSION, save::Value(version()));
        if (save::EncodeStatus es = save::encodeSlot(data, sequenceAsked_ + 1, asking_); es != save::EncodeStatus::Ok) {
            refuseRecord(1, es);
            return false;
        }
        pendingSequence_ = ++sequenceAsked_;
        pendingCounter_ = loaded_iterator;
        pending_.swap(asking_);
        return true;
    }
    return writeNow(target);
}

void MyFileObject::clear() {
    if (warnIfClosed("clear()")) return;
    drain();
    files().remove(masterName());
    files().remove(primName());
    files().remove(errorLogName());
    FILE_STATUS = READ_SUCCESS;
    initialise(nullptr);
}

void MyFileObject::test_PrimaryDelete() {
    if (warnIfClosed("test_PrimaryDelete()")) return;
    drain();
    files().remove(primName());
}

void MyFileObject::test_SecondaryDelete() {
    if (warnIfClosed("test_SecondaryDelete()")) return;
    drain();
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
    if (engine::Runtime::has())
        engine::Runtime::get().events().record("popup", {{"name", "MfoAlertDialog"}, {"open", true}});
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
        bool done = true;
        for (auto& [name, so] : stores)
            if (!so->CLOSED_FLG && !so->initialise(nullptr)) done = false;
        // Refused or failed: the notice says that nothing can be saved, and why.
        dialog_->showNotice(done ? MfoAlertDialog::restartText() : MfoAlertDialog::failedText(trouble));
        if (!done) engine::log("MyFileObject: the data could not be initialised");
        dialog_->restart_dialog->visible = true;
        dialog_->dialog->visible = false;
        dialog_->dialog->init_btn->off(engine::PointerType::Tap);
        alertLoopToken_.reset();
        RESET_DIALOG_FLG = 3;
    }
}
