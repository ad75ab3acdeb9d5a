#include "game/server/MyDB.h"

#include <functional>
#include <map>

#include "engine/Log.h"
#include "game/save/MyFileObject.h"
#include "game/server/Endpoints.h"
#include "game/util/MyUtil.h"
#include "platform/Platform.h"

namespace {

using Form = std::map<std::string, std::string>;

// A saved value as the query shows it: whole numbers without a fraction, text as it is.
std::string valueText(const MyFileObject& so, const char* key) {
    auto it = so.data.find(key);
    if (it == so.data.end()) return "0";
    const save::Value& v = it->second;
    if (const auto* t = v.asText()) return *t;
    double d = save::toReal(v);
    // Only NaN differs from itself; an undefined value, an array, an object or a picture arrives
    // here as NaN and is sent as 0.
    if (d != d) return "0";
    if (d == static_cast<double>(static_cast<int64_t>(d))) return std::to_string(static_cast<int64_t>(d));
    return std::to_string(d);
}

// The record's values of `keys`, in order, as query pairs.
endpoints::Query fromRecord(const MyFileObject& so, std::vector<const char*> keys) {
    endpoints::Query q;
    // The record key doubles as the query name, and a key the record lacks is still sent, as 0.
    for (const char* k : keys) q.emplace_back(k, valueText(so, k));
    return q;
}

// One report: the query starts with the cache-buster `ram`, then `query`. On a good
// answer `apply` writes the record and the record is flushed. A call that reads a form
// needs a readable answer (a form without `unic_id` changes nothing); the others count
// any 2xx answer, whatever its body.
void send(const ServerEndpoint& host, const std::string& path, const MyDB::Store& so,
          const std::function<endpoints::Query(const MyFileObject&)>& query, bool readsForm,
          std::function<void(MyFileObject&, const Form&)> apply) {
    if (!so || !host.set()) return;  // offline: nothing is sent
    platform::Http* http = platform::current().http;
    if (!http) return;
    const int ram = endpoints::cacheBuster(1, 99999);
    endpoints::Query q{{"ram", std::to_string(ram)}};
    for (auto& kv : query(*so)) q.push_back(std::move(kv));
    http->get(host.url(endpoints::withQuery(path, q)), [so, readsForm, apply = std::move(apply)](const platform::HttpResponse& r) {
        Form form;
        if (readsForm) {
            std::string body;
            if (!endpoints::readAnswer(r, body)) return;  // dropped; the record is unchanged
            if (!endpoints::decodeForm(endpoints::trim(body), form) || form["unic_id"].empty()) return;
        } else if (!endpoints::answered(r)) {
            return;
        }
        apply(*so, form);
        so->flush();
    });
}

auto keys(std::vector<const char*> names) {
    // The lambda copies the vector but not the characters, so the names must outlive it; the
    // callers pass string literals.
    return [names](const MyFileObject& so) { return fromRecord(so, names); };
}

}  // namespace

void MyDB::_install(const ServerEndpoint& host, const std::string& appName, Store so, int osCode) {
    // The body is not decoded here: any answer that readAnswer accepts sets install to 1.
    send(host, endpoints::installPath(appName), so,
         [osCode](const MyFileObject&) { return endpoints::Query{{"os", std::to_string(osCode)}}; }, false,
         [](MyFileObject& s, const Form&) { s.data["install"] = 1; });
}

void MyDB::_regist_kiroku(const ServerEndpoint& host, const std::string& appName, Store so) {
    send(host, endpoints::recordPath(appName, "regist_kiroku"), so, keys({"kiroku", "total"}), true,
         [](MyFileObject& s, const Form& f) {
             s.data["unic_id"] = f.at("unic_id");
             s.data["kiroku_db"] = s.data["kiroku"];
             s.data["total_db"] = s.data["total"];
         });
}

void MyDB::_update_kiroku(const ServerEndpoint& host, const std::string& appName, Store so) {
    // If the record has no unic_id yet, valueText sends it as 0.
    send(host, endpoints::recordPath(appName, "update_kiroku"), so, keys({"kiroku", "total", "unic_id"}), false,
         [](MyFileObject& s, const Form&) {
             s.data["kiroku_db"] = s.data["kiroku"];
             s.data["total_db"] = s.data["total"];
         });
}

void MyDB::_update_total(const ServerEndpoint& host, const std::string& appName, Store so) {
    send(host, endpoints::recordPath(appName, "update_total"), so, keys({"total", "unic_id"}), false,
         [](MyFileObject& s, const Form&) { s.data["total_db"] = s.data["total"]; });
}

// The combo registration carries the combo under the key `kiroku`.
void MyDB::_regist_conbo(const ServerEndpoint& host, const std::string& appName, Store so) {
    send(host, endpoints::recordPath(appName, "regist_conbo"), so,
         [](const MyFileObject& s) { return endpoints::Query{{"kiroku", valueText(s, "conbo")}}; }, true,
         [](MyFileObject& s, const Form& f) {
             s.data["unic_id"] = f.at("unic_id");
             s.data["conbo_db"] = s.data["conbo"];
         });
}

void MyDB::_update_conbo(const ServerEndpoint& host, const std::string& appName, Store so) {
    // Unlike the registration, the update sends the combo under its own name.
    send(host, endpoints::recordPath(appName, "update_conbo"), so, keys({"conbo", "unic_id"}), false,
         [](MyFileObject& s, const Form&) { s.data["conbo_db"] = s.data["conbo"]; });
}

void MyDB::_regist_bouei(const ServerEndpoint& host, const std::string& appName, Store so) {
    send(host, endpoints::recordPath(appName, "regist_bouei"), so, keys({"bouei"}), true, [](MyFileObject& s, const Form& f) {
        // The three registrations write the same unic_id key, so the id from the latest accepted
        // answer replaces an earlier one.
        s.data["unic_id"] = f.at("unic_id");
        s.data["bouei_db"] = s.data["bouei"];
    });
}

void MyDB::_update_bouei(const ServerEndpoint& host, const std::string& appName, Store so) {
    send(host, endpoints::recordPath(appName, "update_bouei"), so, keys({"bouei", "unic_id"}), false,
         [](MyFileObject& s, const Form&) { s.data["bouei_db"] = s.data["bouei"]; });
}
