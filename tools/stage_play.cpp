// stage_play: plays stages headless, as the game runs them, and shows how they go.
//
//   stage_play OUTDIR [STAGE[:LEVEL]]...      (default: every stage at its own level)
//
// For each stage, one battle from the start popup to the clear, the game over or four
// minutes of game time, with the creature fighting by itself (no w-key). It prints a line
// a stage (how it ended, the frame, HP left, enemies shot down, entries lost, the most
// enemy bullets and enemies at once, the HP every 240 counts of the waves) and writes two screenshots into OUTDIR: the
// densest frame of the waves (stageNN-waves.png) and of the boss (stageNN-boss.png).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Screen.h"
#include "bench/BattleWorld.h"
#include "game/dungeon/DungeonPops.h"

namespace {

// A level a player would have on reaching each stage.
constexpr int kLevelFor[11] = {0, 3, 8, 12, 17, 21, 26, 31, 36, 40, 45};

struct Densest {
    int bullets = -1, count = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: stage_play OUTDIR [STAGE[:LEVEL]]...\n");
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    std::vector<std::pair<int, int>> runs;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        size_t colon = a.find(':');
        int stage = std::atoi(a.substr(0, colon).c_str());
        runs.push_back({stage, colon == std::string::npos ? kLevelFor[stage >= 1 && stage <= 10 ? stage : 1]
                                                          : std::atoi(a.c_str() + colon + 1)});
    }
    if (runs.empty())
        for (int s = 1; s <= 10; ++s) runs.push_back({s, kLevelFor[s]});

    auto screen = makeScreenCapture();
    for (auto [stage, lv] : runs) {
        BattleWorld w(stage, lv);
        w.rt.setText(screen->text());
        std::vector<std::string> events;
        w.rt.events().setSink([&](const std::string& line) { events.push_back(line); });
        GameScene2* s = w.scene;
        CharaField* f = w.field();
        Densest waves, boss;
        int maxEnemies = 0, n = 0;
        std::string hpAt;  // HP every 240 counts of the waves
        char name[64];
        while (!s->clear_pop->visible && !s->go_pop->visible && n < 24 * 240) {
            w.frame();
            ++n;
            int bullets = 0, enemies = 0;
            for (TekiBullet* b : f->tekiBulletArray) bullets += b->isActive();
            for (Teki* t : f->tekiArray) enemies += t->isActive();
            maxEnemies = std::max(maxEnemies, enemies);
            if (f->count % 240 == 0 && f->count <= 1440 && s->goFlg == 0 && f->bossFlg == 0)
                hpAt += " " + std::to_string(s->hp);
            Densest& d = f->bossFlg ? boss : waves;
            if (bullets > d.bullets && s->goFlg == 0) {
                d = {bullets, f->count};
                std::snprintf(name, sizeof name, "stage%02d-%s.png", stage, f->bossFlg ? "boss" : "waves");
                std::string why;
                engine::Rect visible{double(s->stdX), double(s->stdY), double(s->displayWidth), double(s->displaynHeight)};
                if (!screen->capture(w.rt.stage(), visible, (out / name).string(), why))
                    std::fprintf(stderr, "stage_play: %s\n", why.c_str());
            }
        }
        int kills = 0, lost = 0;
        for (const std::string& e : events) {
            kills += e.find("\"type\":\"kill\"") != std::string::npos;
            lost += e.find("\"type\":\"wave\"") != std::string::npos && e.find("\"slot\":\"lost\"") != std::string::npos;
        }
        const char* end = s->clear_pop->visible ? "cleared" : s->go_pop->visible ? "game over" : "unfinished";
        std::printf("stage %2d lv %2d: %-10s frame %5d (count %4d)  hp %4d/%-4d  kills %3d  lost %2d  "
                    "most bullets %3d (count %4d), at the boss %3d (count %4d)  most enemies %2d  hp by 240:%s\n",
                    stage, lv, end, n, f->count, s->hp, s->hpMax, kills, lost, waves.bullets, waves.count, boss.bullets,
                    boss.count, maxEnemies, hpAt.c_str());
    }
    return 0;
}
