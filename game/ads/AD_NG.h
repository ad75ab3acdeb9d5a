#pragma once
// The in-view link list: URL fragments, fetched once a run from the ad server, that let a
// navigation inside a banner go ahead inside its web view (an ad network's own redirects
// and frames). The list lives in its own store "ng_ad_string" (key `ngArray`), never
// flushed, so every run starts from an empty list until the first good answer.
//
// States: fetching (from construction), waiting to retry (after a failure: a network
// error, an unreadable answer or no answer within 10 s; the repeating 15-second timer
// fetches again at its next tick, for ever), done (after a good answer). With no server
// set nothing is fetched and the list stays empty.
#include <memory>
#include <string>
#include <vector>

#include "engine/Timer.h"
#include "game/shell/ServerSettings.h"
#include "platform/Http.h"

class MyFileObject;

class AD_NG {
public:
    static constexpr int TIMEOUT_MS = 10000;
    static constexpr int RETRY_MS = 15000;
    explicit AD_NG(const ServerEndpoint& adServer);
    ~AD_NG();

    std::vector<std::string> get_ng_list() const;
    static std::string trim(const std::string& text);

    std::string url;  // the endpoint, without the cache-buster
    bool done() const { return done_; }

private:
    void check_start();
    void onAnswer(const platform::HttpResponse& r);
    void onFailure();
    void detach();

    std::shared_ptr<MyFileObject> store_;
    std::shared_ptr<platform::HttpRequest> request_;
    engine::Timer timeout_{TIMEOUT_MS, 1};
    engine::Timer retry_{RETRY_MS, 0};
    bool retryFetches_ = false;  // the retry timer's ticks fetch
    bool done_ = false;
};
