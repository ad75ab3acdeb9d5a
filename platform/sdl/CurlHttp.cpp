/*
 * Runs HTTP GETs on a worker thread around one libcurl multi handle and hands each answer back to
 * the frame thread. A request becomes a shared job: the caller's side fills it and queues it under
 * a mutex, and the worker starts it, moves its bytes and builds the response. The finished job is
 * then posted to the stage, where its callback runs. Cancelling only raises a flag on the job,
 * which both threads check. Shutdown has to join the worker before the queues and the multi handle
 * are released.
 */
#include "platform/sdl/CurlHttp.h"

#include <curl/curl.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/Browser.h"

namespace platform::sdl {

namespace {

// Shared by the caller's handle and by whichever of queue, worker or posted task holds it at the
// moment. The easy handle keeps raw pointers into it, so it must outlive that handle.
struct Job {
    std::string url;
    bool follow = true;
    std::function<void(const HttpResponse&)> done;  // touched on the frame thread only
    engine::Stage* stage = nullptr;
    // Atomic because the caller sets it while the worker may be reading it.
    std::atomic<bool> cancelled{false};
    // worker side
    CURL* easy = nullptr;
    std::string body;
    size_t maxBody = 0;
    bool tooBig = false;
    char errbuf[CURL_ERROR_SIZE] = {};
};

class Request : public HttpRequest {
public:
    explicit Request(std::shared_ptr<Job> job) : job_(std::move(job)) {}
    // Does not wake the worker: the flag is seen at the next body chunk or the next pass of run().
    void cancel() override { job_->cancelled = true; }

private:
    std::shared_ptr<Job> job_;
};

// Hands the job to the frame thread: there the callback runs (unless cancelled) and the
// job, with everything its callback holds, is destroyed.
void deliver(std::shared_ptr<Job> job, HttpResponse r) {
    // Read before the capture below moves the job away and leaves the pointer null.
    engine::Stage* stage = job->stage;
    stage->post([job = std::move(job), r = std::move(r)]() mutable {
        // The caller's handle may still own the job, so the callback is taken out here and dies
        // when this task ends, not when the handle is let go.
        auto done = std::move(job->done);
        job->done = nullptr;
        if (!job->cancelled && done) done(r);
    });
}

size_t onBody(char* data, size_t size, size_t n, void* user) {
    auto* job = static_cast<Job*>(user);
    size_t bytes = size * n;
    if (job->cancelled) return 0;
    // A body of exactly maxBody bytes still passes; one byte more fails.
    if (job->body.size() + bytes > job->maxBody) {
        job->tooBig = true;
        return 0;  // aborts the transfer
    }
    job->body.append(data, bytes);
    return bytes;
}

std::once_flag g_curlInit;

}  // namespace

struct CurlHttp::Impl {
    Options opt;
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::vector<std::shared_ptr<Job>> incoming;  // guarded by mutex
    bool stopping = false;                       // guarded by mutex
    std::map<CURL*, std::shared_ptr<Job>> active;  // worker only
    std::thread worker;

    void start(Job& job);
    void finish(CURL* easy, CURLcode code);
    void run();
};

// Leaves job.easy null when curl gives no handle, which run() checks. The handle receives the
// job's raw address, so the caller must keep the job in place until cleanup.
void CurlHttp::Impl::start(Job& job) {
    CURL* e = curl_easy_init();
    job.easy = e;
    if (!e) return;
    job.maxBody = opt.maxBodyBytes;
    curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, job.follow ? 1L : 0L);
    // A sixth redirect fails the request.
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, opt.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, opt.totalTimeoutMs);
    // Keeps curl's timeouts from using signals, which are process-wide and unsuited to a worker
    // thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, opt.userAgent.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.errbuf);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
}

void CurlHttp::Impl::finish(CURL* easy, CURLcode code) {
    auto it = active.find(easy);
    if (it == active.end()) return;
    std::shared_ptr<Job> job = std::move(it->second);
    active.erase(it);
    curl_multi_remove_handle(multi, easy);
    HttpResponse r;
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // Any completed exchange is ok, whatever its status: a 404 gives ok = true and status 404.
        r.ok = true;
        r.status = static_cast<int>(status);
        r.body = std::move(job->body);
        char* target = nullptr;
        // With following off, curl reports where the redirect would have led. The string belongs
        // to the handle, so it is copied before the cleanup below.
        if (!job->follow && status >= 300 && status < 400 &&
            curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &target) == CURLE_OK && target)
            r.location = target;
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        r.error = "timeout";
    } else if (job->tooBig) {
        r.error = "response too large";
    } else {
        r.error = curl_easy_strerror(code);
        if (job->errbuf[0]) r.error += std::string(": ") + job->errbuf;
    }
    curl_easy_cleanup(easy);
    job->easy = nullptr;
    job->body.clear();
    deliver(std::move(job), std::move(r));
}

// Each pass takes new jobs, drops cancelled ones, moves data, delivers what finished and then
// sleeps. Only this thread touches the multi handle, except for wakeups, until it is joined.
void CurlHttp::Impl::run() {
    while (true) {
        std::vector<std::shared_ptr<Job>> fresh;
        {
            std::lock_guard lock(mutex);
            if (stopping) break;
            // Takes the whole queue at once, so get() never waits for the mutex while transfers
            // are being set up.
            fresh.swap(incoming);
        }
        for (auto& job : fresh) {
            if (job->cancelled) {
                // Even a cancelled job goes through the stage, so that its callback is destroyed
                // on the frame thread.
                deliver(std::move(job), {});
                continue;
            }
            start(*job);
            if (!job->easy || curl_multi_add_handle(multi, job->easy) != CURLM_OK) {
                if (job->easy) curl_easy_cleanup(job->easy);
                job->easy = nullptr;
                deliver(std::move(job), HttpResponse{false, 0, {}, "cannot start the request"});
                continue;
            }
            active.emplace(job->easy, std::move(job));
        }
        // Cancelled transfers stop at once.
        for (auto it = active.begin(); it != active.end();) {
            if (it->second->cancelled) {
                std::shared_ptr<Job> job = std::move(it->second);
                // The map key is still needed for these two calls, so the entry is erased after
                // them.
                curl_multi_remove_handle(multi, it->first);
                curl_easy_cleanup(it->first);
                job->easy = nullptr;
                it = active.erase(it);
                deliver(std::move(job), {});
            } else {
                ++it;
            }
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        // The message becomes invalid once its handle is removed; finish() gets the handle and the
        // result by value before it does that.
        while (CURLMsg* m = curl_multi_info_read(multi, &left))
            if (m->msg == CURLMSG_DONE) finish(m->easy_handle, m->data.result);
        // Sleeps until a socket is ready, get() wakes us, or a cancel is due to be seen.
        curl_multi_poll(multi, nullptr, 0, active.empty() ? 1000 : 100, nullptr);
    }
    // Stopping: drop what is in flight; the jobs die with the client on the frame thread.
    for (auto& [easy, job] : active) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        job->easy = nullptr;
    }
}

CurlHttp::CurlHttp() : CurlHttp(Options{}) {}

CurlHttp::CurlHttp(Options options) : impl_(std::make_unique<Impl>()) {
    // curl's global setup is done once per process, however many clients are made.
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    impl_->opt = std::move(options);
    impl_->multi = curl_multi_init();
    if (!impl_->multi) {
        engine::log("http: cannot start libcurl; every request fails");
        return;
    }
    // Started last, when the options and the multi handle are in place. The raw pointer holds
    // because the destructor joins before impl_ goes.
    impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
}

CurlHttp::~CurlHttp() {
    if (impl_->worker.joinable()) {
        {
            std::lock_guard lock(impl_->mutex);
            impl_->stopping = true;
        }
        // Cuts short a poll that could otherwise sleep for up to a second.
        curl_multi_wakeup(impl_->multi);
        impl_->worker.join();
    }
    // The worker is gone, so no lock is needed; the remaining callbacks die on this thread.
    impl_->active.clear();
    impl_->incoming.clear();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

std::shared_ptr<HttpRequest> CurlHttp::get(const std::string& url, std::function<void(const HttpResponse&)> done) {
    return get(url, HttpOptions{}, std::move(done));
}

// Returns a handle in every case. Refusals are posted like real answers, so the callback does not
// run inside this call.
std::shared_ptr<HttpRequest> CurlHttp::get(const std::string& url, const HttpOptions& options,
                                           std::function<void(const HttpResponse&)> done) {
    auto job = std::make_shared<Job>();
    job->url = url;
    job->follow = options.followRedirects;
    job->done = std::move(done);
    auto req = std::make_shared<Request>(job);
    if (!engine::Runtime::has()) {
        engine::logOnce("http-no-runtime", "http: no runtime to answer through; request dropped");
        return req;
    }
    // Set before any deliver(), which posts through it.
    job->stage = &engine::Runtime::get().stage();
    if (!isWebUrl(url)) {
        deliver(std::move(job), HttpResponse{false, 0, {}, "not a web address"});
        return req;
    }
    if (!impl_->worker.joinable()) {
        deliver(std::move(job), HttpResponse{false, 0, {}, "http unavailable"});
        return req;
    }
    {
        std::lock_guard lock(impl_->mutex);
        impl_->incoming.push_back(std::move(job));
    }
    // An idle worker sleeps for up to 1000 ms; this makes it pick up the job now.
    curl_multi_wakeup(impl_->multi);
    return req;
}

}  // namespace platform::sdl
