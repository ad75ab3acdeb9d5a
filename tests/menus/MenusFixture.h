#pragma once
// The home scene on the stepped clock (the home tests' fixture) with what the menus'
// tests add: the played sound effects and opened links from the event log, and a real
// text rasterizer for measuring words against their boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../home/HomeFixture.h"
#include "engine/MovieClip.h"
#include "engine/TextField.h"
#include "game/home/GameScene1.h"
#include "platform/sdl/SdlText.h"

struct MenusFixture : HomeFixture {
    std::vector<std::string> events;  // the event log's JSON lines

    void SetUp() override {
        HomeFixture::SetUp();
        listen();
    }
    // Runtime-made things die with the runtime: hook the log again after restart().
    void listen() {
        rt->events().setSink([this](const std::string& line) { events.push_back(line); });
    }

    ServerSettings withServer() {
        ServerSettings s;
        s.adServer.host = "ads.example.test";
        return s;
    }

    // Sound effects played since the last call.
    std::vector<std::string> takeSounds() {
        std::vector<std::string> ids;
        for (const auto& e : events) {
            if (e.find("\"type\":\"sound\"") == std::string::npos) continue;
            auto at = e.find("\"id\":\"");
            if (at != std::string::npos) ids.push_back(e.substr(at + 6, e.find('"', at + 6) - at - 6));
        }
        events.clear();
        return ids;
    }
    // The sound checks need the application to play effects through the sound layer.
    bool effectsHeard() {
        events.clear();
        main->playSE("clickSound");
        return !takeSounds().empty();
    }
    std::vector<std::string> linksOpened() const {
        std::vector<std::string> urls;
        for (const auto& e : events)
            if (e.find("\"type\":\"browser\"") != std::string::npos) urls.push_back(e);
        return urls;
    }

    static bool shown(const engine::DisplayObject* popup) { return popup->visible && popup->x == 0; }
    static bool parked(const engine::DisplayObject* popup) { return !popup->visible && popup->x == 5000; }
    static std::string text(const engine::DisplayObject* o) {
        auto* t = dynamic_cast<const engine::TextField*>(o);
        return t ? t->text() : "<not a text>";
    }
};
