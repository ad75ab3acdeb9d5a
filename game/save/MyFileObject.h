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
// - Nothing is saved without flush(). A flush rewrites one whole copy, never both; a file
//   is replaced atomically, so a crash leaves the old or the new copy whole.
// - Which copy a flush writes follows the app's lifecycle (deactivate / activate /
//   exiting handlers registered at open); a failed flush locks later flushes of that
//   store to the copy written last.
// - The alert goes into `alertRoot()` (default: the stage root); the application root sets
//   it to itself before the first getLocal. While the fullscreen ad frame is shown (a
//   child of that root), `zengamenFrame` returns it and it stays above the alert; the
//   alert stays above everything else.
// - Never throws: failures show as statuses, error types and the alert.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/DisplayObject.h"
#include "engine/Listener.h"
#include "game/save/SaveRead.h"
#include "game/save/SaveValue.h"

namespace platform {
class Files;
class KeyValueStore;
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
    struct Loaded {
        save::Record record;
        bool ok = false;
    };
    void open();
    Loaded loadPrimary();
    Loaded loadSecondary();
    Loaded loadFile(const std::string& name, int* errorFlg);
    void mergeReserves();
    Loaded loadLegacy();
    bool initialise(const save::Record* carry);
    bool writePrimary();
    bool writeSecondary();
    bool writeMarker(const std::string& name, int* errorFlg);
    void use(Loaded& copy, int no);
    void noteSpace();
    void attachLifecycle();
    void onInitBtn();
    void error_dialog_loop();
    bool warnIfClosed(const char* what);
    void recordFlush(const char* copy, bool ok);

    platform::Files& files();
    platform::KeyValueStore& kv();

    static std::map<std::string, std::shared_ptr<MyFileObject>, std::less<>>& instances();

    std::vector<engine::ListenerToken> lifecycleTokens_;
    engine::ListenerToken alertLoopToken_;
    std::shared_ptr<MfoAlertDialog> dialog_;
    std::vector<uint8_t> buffer_;  // reused by every primary write
};
