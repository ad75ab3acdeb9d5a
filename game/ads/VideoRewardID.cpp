/*
 * Fetches a form of ad settings over HTTP, retries until one good answer arrives and passes the
 * values for the current system to a sink. Construction starts the first request; onAnswer and the
 * timeout lead either to handOver or to onFailure, which arms the retry timer or, while the app is
 * paused, waits for _fukki. detach ends the running request and its timeout before each new step,
 * so at most one request is open.
 */
#include "game/ads/VideoRewardID.h"

#include "game/save/SaveRead.h"
#include "game/server/Endpoints.h"
#include "platform/Platform.h"

VideoRewardID::VideoRewardID(VideoSettingsSink& controller, const ServerEndpoint& adServer, int appNo,
                             std::function<int()> paused)
    : controller_(controller), paused_(std::move(paused)) {
    if (adServer.set()) url = adServer.url(endpoints::kVideoSettings) + "?app_id=" + std::to_string(appNo);
    timeout_.onTimer = [this] { onFailure(); };
    retry_.onTimer = [this] {
        // The timer may tick while a request is still open; the flag, cleared by fetch and set
        // again by onFailure, keeps such a tick from cancelling that request and sending another.
        if (retryFetches_) fetch();
    };
    if (!url.empty()) fetch();
}

// The request and timer callbacks capture this, so the open request is cancelled before the
// members go.
VideoRewardID::~VideoRewardID() { detach(); }

// The new request does not go out at once: it waits for the retry timer's first tick, 15 s after
// the return.
void VideoRewardID::_fukki() {
    if (chudanFlg != 1) return;
    chudanFlg = 0;
    retryFetches_ = true;
    retry_.start();
}

void VideoRewardID::fetch() {
    platform::Http* http = platform::current().http;
    if (!http) return;
    detach();
    const int xram = endpoints::cacheBuster(1, 1000);
    // The "&" relies on url already holding "?app_id=". The random number makes the address differ
    // between fetches, so a cached answer is less likely to be served.
    request_ = http->get(url + "&xram=" + std::to_string(xram), [this](const platform::HttpResponse& r) { onAnswer(r); });
    timeout_.start();
    retryFetches_ = false;
}

void VideoRewardID::detach() {
    timeout_.reset();
    if (request_) request_->cancel();
    request_.reset();
}

void VideoRewardID::onAnswer(const platform::HttpResponse& r) {
    // Stops the timeout first, so it cannot report a failure for a request that has been answered.
    detach();
    std::string body;
    if (!endpoints::readAnswer(r, body)) return onFailure();
    body = endpoints::trim(body);
    std::map<std::string, std::string> form;
    if (!body.empty() && !endpoints::decodeForm(body, form)) return onFailure();
    done_ = true;
    retry_.stop();
    if (body.empty()) return;  // no settings this run
    const auto& sys = platform::current().system;
    handOver(std::move(form), sys.language == "ja", sys.manufacturer.find("iOS") != std::string::npos,
             sys.osName.find("Windows") != std::string::npos, controller_);
}

void VideoRewardID::onFailure() {
    detach();
    if (paused_ && paused_() == 1) {
        chudanFlg = 1;
        retry_.stop();
        return;
    }
    retryFetches_ = true;
    // A timer still running from an earlier failure is not restarted, so the next fetch can come
    // sooner than 15 s after this failure.
    if (!retry_.running()) retry_.start();
}

void VideoRewardID::handOver(std::map<std::string, std::string> f, bool japanese, bool ios, bool windows,
                             VideoSettingsSink& to) {
    const std::string os = ios ? "ios" : "and";
    // Away from Japan, a share of AdMob or Vungle (present, and 0 or more; empty reads as
    // 0) switches nend and maio off for that kind.
    auto countsAsShare = [&f](const std::string& key) {
        auto it = f.find(key);
        if (it == f.end()) return false;
        if (it->second.empty()) return true;
        double v = save::textToNumber(it->second);
        // v == v is false only for NaN, so text that is not a number does not count, and neither
        // does a negative share such as "-1".
        return v == v && v >= 0;
    };
    if (!japanese) {
        // The two kinds are judged apart: admob_per_and = "30" empties nend_key_and and
        // maio_key_and, while the keys ending in _inter stay as they are.
        for (const std::string kind : {"", "_inter"}) {
            if (countsAsShare("vungle_per_" + os + kind) || countsAsShare("admob_per_" + os + kind)) {
                f["nend_key_" + os + kind] = "";
                f["maio_key_" + os + kind] = "";
            }
        }
    }
    // On Windows the sink gets no call at all, unless the manufacturer says iOS.
    if (windows && !ios) return;
    auto v = [&f, &os](const std::string& net, const std::string& field, const std::string& kind) {
        auto it = f.find(net + "_" + field + "_" + os + kind);
        return it == f.end() ? std::string() : it->second;
    };
    using Create = void (VideoSettingsSink::*)(VideoSettingsSink::Six, VideoSettingsSink::Six, VideoSettingsSink::Six,
                                               VideoSettingsSink::Six, VideoSettingsSink::Six, VideoSettingsSink::Six);
    const std::pair<const char*, Create> kNetworks[] = {{"vungle", &VideoSettingsSink::createVungle},
                                                        {"maio", &VideoSettingsSink::createMaio},
                                                        {"nend", &VideoSettingsSink::createNend},
                                                        {"admob", &VideoSettingsSink::createAdmob}};
    // A missing key is passed as empty text. The six texts are temporaries that end with the call,
    // so a sink must copy what it keeps.
    for (const auto& [net, create] : kNetworks)
        (to.*create)(v(net, "key", ""), v(net, "zone", ""), v(net, "per", ""), v(net, "key", "_inter"),
                     v(net, "zone", "_inter"), v(net, "per", "_inter"));
}
