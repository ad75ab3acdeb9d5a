/*
 * Obtains a device token and uploads it, in steps joined by callbacks. The constructor picks the
 * environment and hooks up the token report; _regist only asks to subscribe, and onToken handles
 * the token whenever it is reported. The two flags onToken saves let Main's title decide whether
 * to call _regist again.
 */
#include "game/server/PushIOS.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/save/MyFileObject.h"
#include "game/server/Endpoints.h"
#include "platform/Platform.h"

std::string PushIOS::environment(const std::string& descriptor) {
    std::string t;
    for (size_t i = 0; i < descriptor.size(); ++i) {
        char c = descriptor[i];
        if (c == '\n' || c == '\r' || c == '\t' || c == ' ') continue;
        // The character is three UTF-8 bytes: i moves on two here and the loop adds the third.
        if (descriptor.compare(i, 3, "\xE3\x80\x80") == 0) {  // the ideographic space
            i += 2;
            continue;
        }
        t += c;
    }
    // Commented-out entries must go before the search, which would otherwise match the text inside
    // them.
    for (const char* commented : {"<!--<string>development</string>-->", "<!--<string>production</string>-->"}) {
        size_t at = t.find(commented);
        if (at != std::string::npos) t.erase(at, std::char_traits<char>::length(commented));
    }
    auto declares = [&t](const char* s) {
        size_t at = t.find(s);
        return at != std::string::npos && at > 0;
    };
    if (declares("<string>production</string>")) return "production";
    if (declares("<string>development</string>")) return "development";
    return "";
}

PushIOS::PushIOS(std::string appId, std::string clientId, const ServerEndpoint& pushServer,
                 std::shared_ptr<MyFileObject> so)
    : app_id(std::move(appId)), client_id(std::move(clientId)), domain(pushServer), so_(std::move(so)) {
    apn_div = environment(platform::current().system.appDescriptor);
    platform::PushService* push = platform::current().push;
    if (apn_div.empty() || !push) return;
    platform::PushReports r;
    r.token = [this](const std::string& token) { onToken(token); };
    push->setReports(std::move(r));
}

// The token callback holds a bare `this`, so it is withdrawn before the object goes.
PushIOS::~PushIOS() {
    if (platform::PushService* push = platform::current().push) push->setReports({});
}

void PushIOS::_regist() {
    platform::PushService* push = platform::current().push;
    if (apn_div.empty() || !push) return;
    const double now = static_cast<double>(engine::Runtime::get().clock().wallMs() / 1000);
    if (now - regDate < 60) return;
    // Set before the support check, so an unsupported attempt also uses up the minute.
    regDate = now;
    if (push->supportsNotifications()) push->subscribe();
}

void PushIOS::onToken(const std::string& token) {
    engine::info("push: token received " + platform::maskToken(token));
    // Saved before the upload: if that fails, pushYes 1 with pushComp 0 makes Main's title
    // register again.
    so_->data["pushYes"] = 1;
    so_->flush();
    platform::Http* http = platform::current().http;
    if (!http || !domain.set()) return;
    std::string url = domain.url(endpoints::withQuery(
        endpoints::kPushRegist,
        {{"registration_id", token}, {"app_id", app_id}, {"client_id", client_id}, {"apn_div", apn_div}}));
    // The answer may outlive this object, so the callback shares the record instead of capturing
    // `this`.
    auto so = so_;
    http->get(url, [so](const platform::HttpResponse& r) {
        if (!r.ok || r.status != 200) return;  // pushComp stays; a later title tries again
        so->data["pushComp"] = 1;
        so->flush();
    });
}
