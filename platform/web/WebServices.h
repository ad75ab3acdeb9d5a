#pragma once
// The device services of a browser page, over the same interfaces as the desktop's:
// - WebFiles: the app-private files in a directory of the Emscripten file system that is
//   mounted on IndexedDB (IDBFS); every completed write or removal is synced to the
//   database. A byte quota (the page's ?quota=N) makes writes beyond it NoSpace, and a
//   failed sync (the database full or refused) makes the writes after it WriteError, so
//   the game shows its save alert.
// - LocalStorageKv: the key-value store in window.localStorage, one item an entry; a
//   write the browser refuses (its quota) is Pending.
// - FetchHttp: GET through emscripten_fetch; each answer is posted to the stage, so it
//   reaches its caller between frames.
// - WebBrowser: window.open in a new tab, http and https only.
// - WebAudio: the mixer, pulled by the page's WebAudio node on the page's own thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Stage.h"
#include "platform/Browser.h"
#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/KeyValueStore.h"
#include "platform/MixerOutput.h"

namespace platform::web {

class WebFiles : public Files {
public:
    // `inner` reads and writes the directory; quotaBytes 0 = no quota of our own.
    WebFiles(std::unique_ptr<Files> inner, std::string dir, uint64_t quotaBytes);
    FileRead read(std::string_view name, uint64_t maxBytes) override { return inner_->read(name, maxBytes); }
    FileStatus writeAtomic(std::string_view name, std::span<const uint8_t> bytes) override;
    FileStatus overwrite(std::string_view name, uint64_t offset, std::span<const uint8_t> bytes,
                         uint64_t fileSize) override;
    bool exists(std::string_view name) override { return inner_->exists(name); }
    bool remove(std::string_view name) override;
    std::optional<int64_t> modifiedMs(std::string_view name) override { return inner_->modifiedMs(name); }
    std::optional<uint64_t> freeSpace() override;

private:
    uint64_t used(std::string_view except) const;
    FileStatus synced(FileStatus s);
    std::unique_ptr<Files> inner_;
    std::string dir_;
    uint64_t quota_;
};

class LocalStorageKv : public KeyValueStore {
public:
    explicit LocalStorageKv(std::string prefix) : prefix_(std::move(prefix)) {}
    Status read(std::string_view entry, Entry& out) override;
    Status write(std::string_view entry, const Rows& rows, bool replaceAll) override;
    Status remove(std::string_view entry) override;

private:
    std::string prefix_;
};

class FetchHttp : public Http {
public:
    explicit FetchHttp(size_t maxBodyBytes = 1u << 20) : maxBody_(maxBodyBytes) {}
    std::shared_ptr<HttpRequest> get(const std::string& url, std::function<void(const HttpResponse&)> done) override;

private:
    size_t maxBody_;
};

class WebBrowser : public Browser {
public:
    bool open(const std::string& url) override;
};

// The mix plays as it goes from the start: until the first touch lets the page's audio
// node pull it, the page mixes a frame's worth itself each frame (nobody hears it), so a
// start never waits for a sound to be made, it waits for the sound instead.
class WebAudio : public MixerOutput {
public:
    WebAudio();
    bool realTime() const override { return true; }
    bool silent() const override { return false; }
    // The page's audio node asks for the next `frames` stereo frames.
    void pull(float* out, size_t frames) {
        pulled_ = true;
        render(out, frames);
    }
    bool pulled() const { return pulled_; }

private:
    bool pulled_ = false;
};

// Encodes and decodes a key-value entry as text (what localStorage holds).
std::string encodeEntry(const KeyValueStore::Entry& e);
bool decodeEntry(std::string_view text, KeyValueStore::Entry& out);

}  // namespace platform::web
