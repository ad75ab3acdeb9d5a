/*
 * Backs the engine's services with what a browser offers. File changes go to an inner Files object
 * and, when they succeed, start a background copy into the browser's own storage, so a failed copy
 * shows up only at a later write. Key-value entries are kept as text in localStorage, one item an
 * entry. HTTP goes through Emscripten's fetch, and answers are posted to the stage rather than
 * delivered inside the browser's callback.
 */
#include "platform/web/WebServices.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace platform::web {

// ---- files ----

EM_JS(void, tovra_sync_files, (), {
    if (Module.tovraSyncing) { Module.tovraSyncAgain = true; return; }
    Module.tovraSyncing = true;
    const run = () => FS.syncfs(false, (err) => {
        if (err) { Module.tovraSyncFailed = true; console.error('tovra: saving to the browser failed: ' + err); }
        if (Module.tovraSyncAgain) { Module.tovraSyncAgain = false; run(); return; }
        Module.tovraSyncing = false;
    });
    run();
});
// Once a copy to the browser has failed, the flag stays set here and later writes answer
// WriteError at once. The write whose copy failed had already answered Ok.
EM_JS(int, tovra_sync_failed, (), { return Module.tovraSyncFailed ? 1 : 0; });

WebFiles::WebFiles(std::unique_ptr<Files> inner, std::string dir, uint64_t quotaBytes)
    : inner_(std::move(inner)), dir_(std::move(dir)), quota_(quotaBytes) {}

// The file about to be replaced is left out, as its old bytes give way to the new. With a quota of
// 1000, other files at 600 and an old file of 300, a new one of 350 makes 950 and fits; counting
// the old one would make 1250. A directory that cannot be opened counts as 0.
uint64_t WebFiles::used(std::string_view except) const {
    uint64_t total = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir_, ec)) {
        if (!e.is_regular_file(ec) || e.path().filename() == except) continue;
        total += e.file_size(ec);
    }
    return total;
}

FileStatus WebFiles::synced(FileStatus s) {
    if (s == FileStatus::Ok) tovra_sync_files();
    return s;
}

FileStatus WebFiles::writeAtomic(std::string_view name, std::span<const uint8_t> bytes) {
    if (!Files::isSafeName(name)) return FileStatus::BadName;
    if (tovra_sync_failed()) return FileStatus::WriteError;
    if (quota_ && used(name) + bytes.size() > quota_) return FileStatus::NoSpace;
    return synced(inner_->writeAtomic(name, bytes));
}

FileStatus WebFiles::overwrite(std::string_view name, uint64_t offset, std::span<const uint8_t> bytes,
                               uint64_t fileSize) {
    if (tovra_sync_failed()) return FileStatus::WriteError;
    return synced(inner_->overwrite(name, offset, bytes, fileSize));
}

bool WebFiles::remove(std::string_view name) {
    bool gone = inner_->remove(name);
    if (gone) tovra_sync_files();
    return gone;
}

std::optional<uint64_t> WebFiles::freeSpace() {
    if (quota_) {
        uint64_t u = used("");
        // The files may already exceed the quota; the test keeps the unsigned subtraction from
        // wrapping to a huge number.
        return u >= quota_ ? 0 : quota_ - u;
    }
    return std::nullopt;
}

// ---- key-value store ----

namespace {

// Hex keeps spaces and line breaks out of keys and values, so encodeEntry() can use both as
// separators: "a b" becomes 612062. getHex() accepts only these lower-case digits.
void putHex(std::string& out, std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
}

bool getHex(std::string_view hex, std::vector<uint8_t>& out) {
    if (hex.size() % 2) return false;
    auto value = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int h = value(hex[i]), l = value(hex[i + 1]);
        if (h < 0 || l < 0) return false;
        out.push_back(static_cast<uint8_t>(h << 4 | l));
    }
    return true;
}

}  // namespace

// One line of the modification time, then a line "key-hex value-hex" a row.
std::string encodeEntry(const KeyValueStore::Entry& e) {
    std::string out = std::to_string(e.modifiedMs) + "\n";
    for (const auto& [key, value] : e.rows) {
        putHex(out, key);
        out += ' ';
        putHex(out, std::string_view(reinterpret_cast<const char*>(value.data()), value.size()));
        out += '\n';
    }
    return out;
}

bool decodeEntry(std::string_view text, KeyValueStore::Entry& out) {
    out = {};
    size_t nl = text.find('\n');
    if (nl == std::string_view::npos || nl == 0) return false;
    int64_t ms = 0;
    for (char c : text.substr(0, nl)) {
        if (c < '0' || c > '9' || ms > INT64_MAX / 10) return false;
        ms = ms * 10 + (c - '0');
    }
    out.modifiedMs = ms;
    text.remove_prefix(nl + 1);
    while (!text.empty()) {
        nl = text.find('\n');
        if (nl == std::string_view::npos) return false;
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl + 1);
        size_t sp = line.find(' ');
        std::vector<uint8_t> key, value;
        if (sp == std::string_view::npos || !getHex(line.substr(0, sp), key) || !getHex(line.substr(sp + 1), value))
            return false;
        out.rows[std::string(key.begin(), key.end())] = std::move(value);
    }
    return true;
}

// Returns 0 for a missing key, 1 when reading the storage throws, and otherwise a malloc'ed copy
// that the caller frees. No real allocation sits at address 1.
EM_JS(char*, tovra_ls_get, (const char* key), {
    let v = null;
    try { v = window.localStorage.getItem(UTF8ToString(key)); } catch (e) { return 1; }
    if (v === null) return 0;
    const n = lengthBytesUTF8(v) + 1;
    const p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});
// 0 stored, 1 refused (the quota), 2 failed.
EM_JS(int, tovra_ls_set, (const char* key, const char* value), {
    try { window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value)); return 0; }
    catch (e) { return e && e.name === 'QuotaExceededError' ? 1 : 2; }
});
EM_JS(int, tovra_ls_remove, (const char* key), {
    try { window.localStorage.removeItem(UTF8ToString(key)); return 0; } catch (e) { return 2; }
});

KeyValueStore::Status LocalStorageKv::read(std::string_view entry, Entry& out) {
    if (!Files::isSafeName(entry)) return Status::Failed;
    const std::string key = prefix_ + std::string(entry);
    char* v = tovra_ls_get(key.c_str());
    if (v == nullptr) return Status::NotFound;
    if (reinterpret_cast<uintptr_t>(v) == 1) return Status::Failed;
    std::string text(v);
    std::free(v);
    return decodeEntry(text, out) ? Status::Ok : Status::Failed;
}

KeyValueStore::Status LocalStorageKv::write(std::string_view entry, const Rows& rows, bool replaceAll) {
    if (!Files::isSafeName(entry)) return Status::Failed;
    Entry e;
    // Merging needs the old rows: with a=1 and b=2 stored, writing b=3 keeps a. NotFound starts
    // from an empty entry, but Failed stops here, so an entry that cannot be decoded is not
    // overwritten by a partial one. With replaceAll nothing is read, and such an entry can be
    // replaced.
    if (!replaceAll) {
        Status s = read(entry, e);
        if (s == Status::Failed) return s;
    }
    for (const auto& [k, v] : rows) e.rows[k] = v;
    e.modifiedMs = static_cast<int64_t>(emscripten_date_now());
    const std::string key = prefix_ + std::string(entry);
    switch (tovra_ls_set(key.c_str(), encodeEntry(e).c_str())) {
        case 0: return Status::Ok;
        case 1: return Status::Pending;
        default: return Status::Failed;
    }
}

KeyValueStore::Status LocalStorageKv::remove(std::string_view entry) {
    if (!Files::isSafeName(entry)) return Status::Failed;
    const std::string key = prefix_ + std::string(entry);
    return tovra_ls_remove(key.c_str()) == 0 ? Status::Ok : Status::Failed;
}

// ---- HTTP ----

namespace {

struct FetchJob {
    std::function<void(const HttpResponse&)> done;
    std::shared_ptr<bool> cancelled;
    size_t maxBody = 0;
};

void finish(emscripten_fetch_t* f, bool arrived) {
    auto* job = static_cast<FetchJob*>(f->userData);
    HttpResponse r;
    // A status other than 0 means the server answered, so a 404 that arrives through onerror is
    // still ok and carries its status and body.
    if (arrived || f->status != 0) {
        r.ok = true;
        r.status = f->status;
        size_t n = std::min<size_t>(static_cast<size_t>(f->numBytes), job->maxBody);
        r.body.assign(f->data ? f->data : "", f->data ? n : 0);
    } else {
        r.error = "network error";
    }
    // Closing releases f->data, so the body is copied out first, cut to maxBody without an error.
    emscripten_fetch_close(f);
    std::unique_ptr<FetchJob> owned(job);
    // The flag is tested again when the stage runs the posted call, as a cancel may come in
    // between.
    if (*owned->cancelled || !engine::Runtime::has()) return;
    engine::Runtime::get().stage().post([job = std::shared_ptr<FetchJob>(std::move(owned)), r] {
        if (!*job->cancelled) job->done(r);
    });
}

}  // namespace

std::shared_ptr<HttpRequest> FetchHttp::get(const std::string& url, std::function<void(const HttpResponse&)> done) {
    auto request = std::make_shared<FlagRequest>();
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = 15000;
    // The fetch carries the job as a raw pointer, and finish() takes ownership back. The cancel
    // flag is shared, so request and job can end in either order.
    attr.userData = new FetchJob{std::move(done), request->cancelled, maxBody_};
    attr.onsuccess = [](emscripten_fetch_t* f) { finish(f, true); };
    attr.onerror = [](emscripten_fetch_t* f) { finish(f, false); };
    emscripten_fetch(&attr, url.c_str());
    return request;
}

// ---- browser ----

EM_JS(int, tovra_open_window, (const char* url), {
    try { return window.open(UTF8ToString(url), '_blank', 'noopener') !== undefined ? 1 : 0; } catch (e) { return 0; }
});

bool WebBrowser::open(const std::string& url) {
    if (!isWebUrl(url)) return false;
    // With noopener, window.open() gives null even when it works, so null counts as opened and
    // true is no proof that a window appeared.
    return tovra_open_window(url.c_str()) != 0;
}

// ---- audio ----

WebAudio::WebAudio() = default;

}  // namespace platform::web
