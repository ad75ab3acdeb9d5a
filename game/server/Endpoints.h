#pragma once
// The maker's servers as the game talks to them: every path, the safe building of query
// strings, and the reading of answers.
//
// Every query value is percent-encoded (RFC 3986 unreserved characters stay as they are),
// so no value can add a key or end the query. An answer is read only when it arrived with
// a 2xx status, holds at most kMaxAnswerBytes and is text: valid UTF-8 without NUL or
// other control characters than tab, CR and LF.
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Http.h"

namespace endpoints {

// Ad and API server.
inline constexpr const char* kBanner600x500 = "/ad/tovra/tovra_600_500.php";
inline constexpr const char* kBannerFotter = "/ad/tovra/tovra_fotter.php";
inline constexpr const char* kZengamen = "/app_cm/300x250_disp_ver2.php";
inline constexpr const char* kPromotion = "/prof/index_ver3.php";
inline constexpr const char* kNgList = "/api_v1/ad_ng_list.php";
inline constexpr const char* kVideoSettings = "/api_v1/get_reword_ver2.php";
inline constexpr const char* kReview = "/api_v1/review.php";
inline constexpr const char* kSiblingPibu = "/zq-pibu";
inline constexpr const char* kSiblingVusk = "/zq-vusk";
inline constexpr const char* kFriend = "/zq-friend";
// "/install/" + app name + "_install.php", "/ver1/" + app name + "_regist_kiroku.php", ...
std::string installPath(const std::string& appName);
std::string recordPath(const std::string& appName, const std::string& call);
// Push registration server.
inline constexpr const char* kPushRegist = "/APN/regist.php";
// The maker's web site.
inline constexpr const char* kPrivacy = "/app_p/privacy.html";

inline constexpr size_t kMaxAnswerBytes = 1u << 20;  // 1 MiB

using Query = std::vector<std::pair<std::string, std::string>>;

std::string urlEncode(const std::string& value);
// "k1=v1&k2=v2", each value encoded (keys are the game's own names).
std::string buildQuery(const Query& query);
// path + "?" + query.
std::string withQuery(const std::string& path, const Query& query);

// Decodes an application/x-www-form-urlencoded body ("+" is a space). False when a
// percent escape is malformed or a pair has no name; `out` is then left empty.
bool decodeForm(const std::string& body, std::map<std::string, std::string>& out);

// Removes leading and trailing spaces, carriage returns and line feeds (not tabs).
std::string trim(const std::string& text);

bool isText(const std::string& bytes);
// A response with a 2xx status arrived: enough for a report whose answer has no body to
// read (its body, whatever it holds, is left alone; the client still stops reading at its
// size limit, and an answer it gave up on did not arrive).
bool answered(const platform::HttpResponse& r);
// The answer's body when it may be read (see above); false otherwise, with `why`.
bool readAnswer(const platform::HttpResponse& r, std::string& body, std::string* why = nullptr);

// A cache-buster (`xram`, `ram`) from min to max. It comes from a generator of its own,
// seeded from the wall clock at first use, so the network's timing never moves the game's
// random sequence (a battle stays a function of its seed and input).
int cacheBuster(int min, int max);

// A location without its cache-buster: cut at the first "&xram=" found after its first
// character.
std::string cutXram(const std::string& location);

// The page check of every ad view: a real page has a title free of "404", "Not" and
// "ページが" (a server's not-found page).
bool isGoodAdTitle(const std::string& title);

}  // namespace endpoints
