/*
 * Fetches a list of text lines over HTTP into a local store and retries until an answer can be
 * read. check_start sends the request and arms the timeout; onAnswer stores the lines or hands
 * over to onFailure, which lets the retry timer fetch again. All three call detach first, so one
 * request at most is pending.
 */
#include "game/ads/AD_NG.h"

#include "game/save/MyFileObject.h"
#include "game/server/Endpoints.h"
#include "game/util/MyUtil.h"
#include "platform/Platform.h"

AD_NG::AD_NG(const ServerEndpoint& adServer) : url(adServer.url(endpoints::kNgList)) {
    store_ = MyFileObject::getLocal("ng_ad_string");
    if (!store_->data.count("ngArray") || !store_->data["ngArray"].asArray()) store_->data["ngArray"] = save::Array{};
    timeout_.onTimer = [this] { onFailure(); };
    retry_.onTimer = [this] {
        if (retryFetches_) check_start();
    };
    if (!url.empty()) check_start();
}

AD_NG::~AD_NG() { detach(); }

std::string AD_NG::trim(const std::string& text) { return endpoints::trim(text); }

std::vector<std::string> AD_NG::get_ng_list() const {
    std::vector<std::string> out;
    auto it = store_->data.find("ngArray");
    if (it == store_->data.end()) return out;
    if (const save::Array* a = it->second.asArray())
        for (const save::Value& v : *a)
            if (const std::string* s = v.asText()) out.push_back(*s);
    return out;
}

void AD_NG::check_start() {
    platform::Http* http = platform::current().http;
    if (!http) return;
    detach();
    const int xram = endpoints::cacheBuster(1, 1000);
    request_ = http->get(url + "?xram=" + std::to_string(xram), [this](const platform::HttpResponse& r) { onAnswer(r); });
    timeout_.reset();
    timeout_.start();
    // Otherwise a retry tick would call check_start again and cancel this request before it is
    // answered or times out.
    retryFetches_ = false;  // the retry timer runs on, but its ticks no longer fetch
}

void AD_NG::detach() {
    timeout_.reset();
    if (request_) request_->cancel();
    request_.reset();
}

void AD_NG::onAnswer(const platform::HttpResponse& r) {
    detach();
    std::string body;
    if (!endpoints::readAnswer(r, body)) {
        onFailure();
        return;
    }
    done_ = true;
    retry_.stop();
    std::string text = trim(body);
    // An empty answer still ends the fetching, since done_ is set and the retry timer stopped by
    // now.
    if (text.empty()) return;  // the list stays as it was
    save::Array list;
    // Blank lines between entries are kept as empty strings: "a\r\n\r\nb" gives "a", "" and "b".
    // Ad::onNavigate skips them.
    for (size_t start = 0;;) {
        size_t end = text.find("\r\n", start);
        list.emplace_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    store_->data["ngArray"] = std::move(list);
}

void AD_NG::onFailure() {
    detach();
    retryFetches_ = true;
    // A running timer keeps its beat. A fetch sent on a tick that times out after 10 s is retried
    // 5 s later, on the next 15 s tick.
    if (!retry_.running()) retry_.start();
}
