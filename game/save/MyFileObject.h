#pragma once
// MyFileObject: the redundant save store. One record (text keys -> values) kept in two
// copies with write counters: the primary file B_prim (written by flushes while the app
// runs) and the secondary entry B_seco of the key-value store (written by the flush made
// while the app goes to the background). Opening picks the readable copy with the higher
// counter and repairs the other; when nothing can be read it shows a blocking alert that
// offers to initialise the data.
//
// How to use it:
//
//   auto so = MyFileObject::getLocal("tovra");           // the one store of that name
//   int lv = save::readInt(so->data, "lv", 1, 0);         // default 1, used when >= 0
//   so->data["lv"] = lv + 1;                              // assign keys directly
//   so->flush();                                          // persist; false = not saved
//
// - Set platform::current().files and .kv before the first getLocal; the stores use them.
// - Nothing is saved without flush(). A flush writes one whole copy. The primary file is
//   two slots that take turns, so a flush overwrites the older slot in place with one
//   data sync; a crash in the middle of a write leaves the slot written before it whole.
// - Flushes asked for while a frame runs (the home flushes on every meal) are handed to
//   the platform's save writer (platform/SaveWriter.h) once, at the frame's end, with the
//   record as the last of them left it; flush() still returns at once, true when the
//   flush was taken. The frame never waits for the disk: the writer writes one image at
//   a time, and a newer image takes the place of one still waiting. A write is
//   acknowledged (its `flush` event, its failure streak, the other copy tried, the
//   alert) only once it is on the disk, when the frame's thread hears its outcome: at a
//   later frame's end, or at the end of the same frame where the writer is stepped (a
//   headless run). Flushes outside a frame are written before flush() returns; a flush
//   of the secondary (going to the background) waits for the writer at most 2 s, as do
//   going to the background and closing the stores (the program's exit).
// - Opening, initialising and clearing read and write on the frame's thread, after the
//   writer has finished everything it was given.
// - Which copy a flush writes follows the app's lifecycle (deactivate / activate /
//   exiting handlers registered at open); a flush in the tick of a deactivation goes to
//   the secondary like the deactivation's own flush. When the chosen copy cannot be
//   written the flush writes the other one instead and tries the failed one again next
//   time; only when both fail does the store enter the low-storage state and show the
//   alert.
// - The alert goes into `alertRoot()` (default: the stage root); the application root sets
//   it to itself before the first getLocal. While the fullscreen ad frame is shown (a
//   child of that root), `zengamenFrame` returns it and it stays above the alert; the
//   alert stays above everything else.
// - A record the save format cannot hold (past save::kMaxPayload or save::kMaxDepth, the
//   limits its reader keeps) is never written: flush() returns false and writes nothing.
// - Only regular files are read as copies, and none longer than save::kMaxPrimaryFile:
//   anything else is a damaged copy, and is never replaced or deleted.
// - A key-value store that reports its data damaged is set aside (kept for the player) and
//   started afresh when the primary is whole, or when the store initialises; otherwise it
//   is left as it is.
// - A copy that fails its last 3 writes while the other one is written is told once a
//   session (the log, and `failing` in the other copy's `flush` event).
// - Never throws: failures show as statuses, error types, the alert and `flush` events.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/DisplayObject.h"
#include "engine/Listener.h"
#include "game/save/SaveCodec.h"
#include "game/save/SaveRead.h"
#include "game/save/SaveValue.h"

namespace platform {
class Files;
class KeyValueStore;
class SaveWriter;
enum class FileStatus;
}  // namespace platform

class MfoAlertDialog;

class MyFileObject : public engine::Sprite {
public:
    // Only this library can make one, so getLocal is the only way to create a store.
    class PrivateLockClass {
        PrivateLockClass() = default;
        friend class MyFileObject;
    };

    // ---- read results (FILE_STATUS)
    static constexpr int READ_SUCCESS = 0;
    static constexpr int READ_FAILURE = 1;
    static constexpr int READ_PRIM_ONLY = 2;
    static constexpr int READ_SECO_ONLY = 3;
    static constexpr int READ_INITIALIZE = 4;
    static constexpr int READ_OLD_RESERVE = 5;
    // ---- error types per item
    static constexpr int ERROR_TYPE_READ_EOF = 1;
    static constexpr int ERROR_TYPE_READ_IO = 2;
    static constexpr int ERROR_TYPE_READ_DEF = 3;
    static constexpr int ERROR_TYPE_WRITE_Error = 4;
    static constexpr int ERROR_TYPE_NOTFOUND = 5;
    // ---- keys the store keeps in the record
    static constexpr const char* KEY_ITERATOR = "savelastIterator";
    static constexpr const char* KEY_VERSION = "used_mfo_version_no_logx";
    static constexpr const char* KEY_CONVERTED = "oldLocalStoreConvertedFlg";
    static constexpr const char* KEY_CREATE_NUM = "create_num";
    // ---- lifecycle handler priorities
    static constexpr int PRIORITY_FIRST = 999999;
    static constexpr int PRIORITY_LAST = -999999;
    static constexpr int PRIORITY_ACTIVATE = 99;

    MyFileObject(PrivateLockClass, std::string baseName);
    ~MyFileObject() override;

    // The open store of that base name, opened on first request.
    static std::shared_ptr<MyFileObject> getLocal(const std::string& name);
    // Closes the store of that name if open and forgets it.
    static void close(const std::string& name);

    save::Record data;  // the live record

    bool flush();
    void clear();
    bool isExist() const { return FILE_STATUS != READ_INITIALIZE && FILE_STATUS != READ_FAILURE; }
    int64_t size() const { return _size; }
    static double spaceAvailable() { return _spaceAvailable; }
    static const char* version() { return "1.0.6"; }
    static const char* description();
    void viewAlertMessage();
    void writeHaveAllElements();
    void test_PrimaryDelete();
    void test_SecondaryDelete();

    // ---- per-store state
    std::string fileName;
    int FILE_STATUS = READ_SUCCESS;
    int LOADED_NO = 0;
    int loaded_iterator = 0;
    int LAST_WRITE_NO = 0;
    // A forced target (1 primary only, 2 secondary only). The store never sets it: a copy
    // that failed is tried again at the next flush.
    int IGNORE_FLG = 0;
    int DENY_FLG = 0;
    int primErrorFlg = 0, secoErrorFlg = 0, mastErrorFlg = 0, logFileErrorFlg = 0;
    int activationFlg = 0;
    int exitFlg = 0;
    int CLOSED_FLG = 0;
    int64_t _size = 0;
    std::string MASSDATA_WRITE_COUNT_LOG;

    // ---- process-wide state
    static int LESS_MEMORY_FLG;
    static int ERROR_FLG;
    static int ALERT_FLG;
    static int RESET_DIALOG_FLG;
    static double _spaceAvailable;
    // Why saving stopped, for the alert's notice when initialising is refused or fails.
    enum class Trouble { None, NoSpace, KeyValueStore, Files };
    static Trouble trouble;

    // Where the alert goes (the application root); empty: the stage root of the runtime.
    static std::function<engine::DisplayObjectContainer*()> alertRoot;
    // The fullscreen ad frame while it is shown (a child of the alert root), else nullptr.
    // The alert is kept on top of the root, and this frame above the alert.
    static std::function<engine::DisplayObject*()> zengamenFrame;

    // Closes every store and clears the process-wide state, taking the alert down. For
    // tests and tools (a fresh "process"); the game never calls it.
    static void forgetAll();

    MfoAlertDialog* alertDialog() const { return dialog_.get(); }

    // Item names of this store.
    std::string primName() const { return fileName + "_prim"; }
    std::string secoName() const { return fileName + "_seco"; }
    std::string masterName() const { return fileName + "_master"; }
    std::string errorLogName() const { return fileName + "_errorlog"; }
    std::string reserveName(int n) const { return fileName + "_reserve" + std::to_string(n); }

private:
    // A copy as read at open. `previous`: written in the layout of earlier versions (a
    // single-record primary file, a secondary entry without its check row).
    struct Loaded {
        save::Record record;
        bool ok = false;
        bool previous = false;
        uint16_t layout = 0;  // the primary's layout as its header names it (0: none)
    };
    // The primary file as this store last saw it: where the next overwrite goes.
    struct Slots {
        uint64_t slotSize = 0;  // 0: unknown, the next write replaces the file whole
        int next = 0;           // the slot that does not hold the newest record
        uint64_t sequence = 0;  // the sequence number of the newest record
    };
    struct Disk;
    class CopyChannel;
    friend class CopyChannel;
    void open();
    bool useNewer(Loaded& prim, Loaded& seco);
    void carryOver(const Loaded& prim, const Loaded& seco);
    Loaded loadPrimary();
    Loaded loadSecondary();
    Loaded loadFile(const std::string& name, int* errorFlg, save::PrimaryLayout* layout = nullptr, bool* damaged = nullptr);
    void mergeReserves();
    Loaded loadLegacy();
    bool initialise(const save::Record* carry);
    enum class Wrote { Done, Failed, Refused };  // Refused: the codec refused the record
    Wrote writePrimary();
    platform::FileStatus writeSlot(const std::vector<uint8_t>& slot, uint64_t sequence, bool whole = false);
    void primaryWritten(platform::FileStatus st, int counter);
    bool secondaryWritten(int kvStatus, int counter);
    void copyWritten(int copy, int first, int second, int counter, int64_t freeSpace);
    bool writeNow(int copy);
    void drain();
    Wrote writeSecondary(const save::Record& record);
    void refuseRecord(int copy, save::EncodeStatus why);
    bool startKvAfresh();
    bool writeMarker(const std::string& name, int* errorFlg);
    void writePending();
    void troubled(Trouble why);
    void use(Loaded& copy, int no);
    void noteSpace();
    void attachLifecycle();
    void onInitBtn();
    void error_dialog_loop();
    bool warnIfClosed(const char* what);
    void recordFlush(const char* copy, bool ok, const char* why = nullptr, int counter = -1);
    bool mayWait() const;

    platform::Files& files();
    platform::KeyValueStore& kv();
    static platform::SaveWriter& writer();

    static std::map<std::string, std::shared_ptr<MyFileObject>, std::less<>>& instances();

    std::vector<engine::ListenerToken> lifecycleTokens_;  // the frame's end included
    engine::ListenerToken alertLoopToken_;
    std::shared_ptr<MfoAlertDialog> dialog_;
    std::shared_ptr<Disk> disk_;  // what the writes of this store need, the slots included
    Slots& slots_;                 // the disk's: touched on the frame's thread only when the writer is idle
    std::shared_ptr<CopyChannel> primChannel_, secoChannel_;
    uint64_t sequenceAsked_ = 0;  // the newest slot sequence handed to the writer
    bool lastWriteOk_ = false;    // the outcome of the last write heard of
    std::vector<uint8_t> pending_;  // the slot a flush of this frame asked for (empty: none)
    std::vector<uint8_t> asking_;   // a flush's slot until the codec has taken it
    uint64_t pendingSequence_ = 0;
    int pendingCounter_ = 0;
    bool deactivationTick_ = false;  // a deactivation arrived in the frame that runs now
    Trouble lastTrouble_ = Trouble::None;  // what the last failed write met
    bool kvDamaged_ = false;               // the key-value store reported its data damaged
    // A copy failing this many writes in a row while the other is written is told once.
    static constexpr int kKeepsFailing = 3;
    int primFailures_ = 0, secoFailures_ = 0;  // writes failed in a row, per copy
    bool primFailingTold_ = false, secoFailingTold_ = false;
};
