#pragma once
// Reports to the maker's ad and API server. Each call sends one GET and, once the server
// has answered, notes in the save record that the server has the value, and flushes.
// "Answered" is any 2xx answer for the install and the updates (their body is not read);
// the registrations read a URL-encoded form with the player id `unic_id`.
// Errors are dropped: there is no retry here; the owner's next occasion repeats a report
// (the install is sent at every title until it is answered once).
#include <memory>
#include <string>

#include "game/shell/ServerSettings.h"

class MyFileObject;

class MyDB {
public:
    using Store = std::shared_ptr<MyFileObject>;
    // osCode: 1 on iOS, 2 everywhere else.
    static void _install(const ServerEndpoint& host, const std::string& appName, Store so, int osCode);
    static void _regist_kiroku(const ServerEndpoint& host, const std::string& appName, Store so);
    static void _update_kiroku(const ServerEndpoint& host, const std::string& appName, Store so);
    static void _update_total(const ServerEndpoint& host, const std::string& appName, Store so);
    static void _regist_conbo(const ServerEndpoint& host, const std::string& appName, Store so);
    static void _update_conbo(const ServerEndpoint& host, const std::string& appName, Store so);
    static void _regist_bouei(const ServerEndpoint& host, const std::string& appName, Store so);
    static void _update_bouei(const ServerEndpoint& host, const std::string& appName, Store so);
};
