/*
 * Decides for the web views whether a load may start and whether its answer counts as failed.
 */
#include "platform/WebView.h"

#include "platform/Browser.h"

namespace platform {

std::string loadError(const HttpResponse& answer) {
    // An empty error still needs a text, since an empty result means success.
    if (!answer.ok) return answer.error.empty() ? "no answer" : answer.error;
    if (isHttpErrorStatus(answer.status)) return "HTTP status " + std::to_string(answer.status);
    return "";
}

void checkLoad(bool disposed, const std::string& url, bool network) {
    // The first failed check picks the message.
    if (disposed) throw WebViewError("the web view is disposed");
    if (!isWebUrl(url)) throw WebViewError("not a web address");
    if (!network) throw WebViewError("no network");
}

}  // namespace platform
