// The three hosts that draw in software draw the same frames byte for byte: the headless
// runner's screenshot (a PNG file), the window without a graphics card (SDL's dummy video
// driver, read back from the window's surface, each frame drawn over the last one in its
// changed parts only) and the browser's page (its canvas code built natively, the bytes
// it hands to the HTML canvas). Frames: the home, a popup open over it, the dive movie
// and a dense battle.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Screen.h"
#include "engine/Runtime.h"
#include "game/dungeon/CharaField.h"
#include "game/dungeon/DungeonPops.h"
#include "game/dungeon/GameScene2.h"
#include "game/enemy/TekiMaker.h"
#include "game/home/GameScene1.h"
#include "game/save/MyFileObject.h"
#include "game/shell/Main.h"
#include "platform/Platform.h"
#include "platform/fake/FakeFiles.h"
#include "platform/fake/FakeKeyValueStore.h"
#include "platform/fake/FakeServices.h"
#include "platform/sdl/DesktopWindow.h"
#include "platform/web/SoftCanvas.h"

namespace {

// A picture as R, G, B bytes, row by row.
using Rgb = std::vector<uint8_t>;

// Holds one running game and shows the same stage to three renderers, each reduced to plain R, G,
// B bytes so that the pictures can be compared directly. A test calls start() first, since main is
// null until then, moves the game on with frames(), and calls expectAllAlike() wherever it wants a
// comparison. No frame is stepped between the three drawings, so a difference comes from the
// drawing and not from the game. The window lives on from one comparison to the next, while the
// page's canvas is built anew for each.
class ThreeHosts : public ::testing::Test {
protected:
    void SetUp() override {
        plat.system.desktop = true;
        plat.system.language = "ja";
        plat.http = &http;
        plat.browser = &browser;
        plat.kv = &kv;
        plat.files = &files;
        platform::install(&plat);
        MyFileObject::forgetAll();
        screen = makeScreenCapture();
        rt.setText(screen->text());
        // The process id keeps test processes running at the same time from overwriting each
        // other's shot.png.
        dir = std::filesystem::temp_directory_path() / ("tovra-three-hosts-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // SDL reads the driver hint when video starts, so the hints have to be set before
        // startVideo.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        int dw = 0, dh = 0;
        std::string err;
        ASSERT_TRUE(platform::sdl::DesktopWindow::startVideo(dw, dh, err)) << err;
    }
    // Runs even when an assertion in SetUp failed, hence the check on main. The window goes before
    // SDL's video is shut down, and main goes while the fakes are still installed.
    void TearDown() override {
        window.reset();
        if (main) rt.stage().root().removeChild(main.get());
        main.reset();
        MyFileObject::forgetAll();
        platform::install(nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::filesystem::remove_all(dir);
    }
    void start(int stageNo, int chapterNo) {
        main = Main::create({});
        auto so = MyFileObject::getLocal("tovra");
        so->data["stageNo"] = stageNo;
        so->data["chapterNo"] = chapterNo;
        so->data["opMangaFlg"] = 1;
        so->data["tutoFlg"] = 2;
        so->data["lv"] = 99;
        so->flush();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The step runs at the clock's present time and the clock moves afterwards, so on
            // return it already stands at the next frame's time.
            rt.step();
            clock.stepFrame();
        }
    }

    // ---- the three hosts ----
    Rgb headless() {
        const std::string path = (dir / "shot.png").string();
        std::string err;
        EXPECT_TRUE(screen->capture(rt.stage(), main->visibleArea(), path, err)) << err;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        EXPECT_TRUE(loaded) << IMG_GetError();
        if (!loaded) return {};
        // The loaded PNG may have another pixel layout, such as three bytes a pixel; rgbOf reads
        // whole 32-bit pixels, so it needs this conversion.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        Rgb out = rgbOf(s);
        SDL_FreeSurface(s);
        return out;
    }
    // The same window all along: after its first frame each frame draws only what changed.
    Rgb windowed() {
        const engine::Rect v = main->visibleArea();
        if (!window) {
            std::string err;
            window = platform::sdl::DesktopWindow::open(v, {}, err);
            EXPECT_TRUE(window) << err;
            if (!window) return {};
            EXPECT_EQ(window->drawing(), "software");
            // One window pixel a stage pixel (the dummy display is smaller than the stage).
            sdlWindow = SDL_GetWindowFromID(1);
            // The window's id need not be 1, so the ids up to 63 are tried until one names a
            // window.
            for (uint32_t id = 1; id < 64 && !sdlWindow; ++id) sdlWindow = SDL_GetWindowFromID(id);
            EXPECT_TRUE(sdlWindow);
            if (!sdlWindow) return {};
            SDL_SetWindowSize(sdlWindow, int(v.width), int(v.height));
        }
        platform::sdl::WindowEvent e;
        // Empties the event queue, including whatever the resize above put there, before the frame
        // is drawn.
        while (window->poll(e)) {}
        window->render(rt.stage());
        SDL_Surface* s = SDL_GetWindowSurface(sdlWindow);
        EXPECT_EQ(s->w, int(v.width));
        EXPECT_EQ(s->h, int(v.height));
        EXPECT_EQ(s->format->BytesPerPixel, 4);
        return rgbOf(s);
    }
    Rgb page() {
        platform::web::SoftCanvas canvas(main->visibleArea());
        canvas.clear(0xFF000000u);
        rt.stage().render(canvas);
        const uint8_t* rgba = canvas.rgba();
        Rgb out;
        // Copies three bytes of every four and leaves out the alpha: pixel 2 gives bytes 8, 9 and
        // 10, and byte 11 is skipped.
        for (size_t i = 0; i < size_t(canvas.width()) * size_t(canvas.height()); ++i)
            out.insert(out.end(), rgba + 4 * i, rgba + 4 * i + 3);
        return out;
    }
    static Rgb rgbOf(SDL_Surface* s) {
        Rgb out;
        out.reserve(size_t(s->w) * size_t(s->h) * 3);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                // The pitch counts bytes and may include padding after the row, so the row is
                // found through a byte pointer and only then indexed by pixel.
                const uint32_t px = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
                uint8_t r, g, b;
                SDL_GetRGB(px, s->format, &r, &g, &b);
                out.insert(out.end(), {r, g, b});
            }
        return out;
    }
    void expectAllAlike(const char* what) {
        SCOPED_TRACE(what);
        const Rgb a = headless(), b = windowed(), c = page();
        const engine::Rect v = main->visibleArea();
        ASSERT_EQ(a.size(), size_t(v.width) * size_t(v.height) * 3);
        size_t lit = 0;
        for (uint8_t x : a) lit += x != 0;
        // Three black pictures would agree too. Bytes are counted, not pixels: a pure red picture
        // has a third of its bytes lit and passes.
        EXPECT_GT(lit, a.size() / 4);  // a picture, not a black screen
        EXPECT_TRUE(a == b) << differing(a, b) << " bytes differ between the headless screenshot and the window";
        EXPECT_TRUE(a == c) << differing(a, c) << " bytes differ between the headless screenshot and the page";
    }
    static size_t differing(const Rgb& a, const Rgb& b) {
        // Pictures of unequal size count as wholly different, which also keeps the loop below from
        // reading past the shorter one.
        if (a.size() != b.size()) return std::max(a.size(), b.size());
        size_t n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    }

    // Declared before rt, which is built from it: members are constructed in the order of their
    // declaration.
    engine::SteppedClock clock{1'800'000'000'000};
    engine::Runtime rt{clock, 3};
    platform::Platform plat;
    platform::fake::FakeHttp http;
    platform::fake::FakeBrowser browser;
    platform::fake::FakeFiles files;
    platform::fake::FakeKeyValueStore kv;
    std::unique_ptr<ScreenCapture> screen;
    std::filesystem::path dir;
    std::shared_ptr<Main> main;
    std::unique_ptr<platform::sdl::DesktopWindow> window;
    // Not owned here: it points at the SDL window behind `window` and is valid only as long as
    // that lives.
    SDL_Window* sdlWindow = nullptr;
};

TEST_F(ThreeHosts, TheHomeAndAPopupOverIt) {
    start(10, 18);
    main->toGame1();
    frames(12);
    GameScene1* scene = main->gameScene1;
    ASSERT_TRUE(scene);
    expectAllAlike("the home");
    scene->openKabegamiPop2();
    // Few enough frames to compare the popup early on; the window draws it over the home it showed
    // last.
    frames(3);
    expectAllAlike("a popup opening");
    frames(20);
    expectAllAlike("a popup open");
}

TEST_F(ThreeHosts, TheDiveAndADenseBattle) {
    start(10, 20);
    main->selectStageNo = 6;  // from stage 6 on the dive movie plays first
    main->selectCharaNo = 3;
    main->toGame2();
    frames(12);
    GameScene2* scene = main->gameScene2;
    ASSERT_TRUE(scene && scene->started());
    scene->closeStartPop();
    frames(20);
    ASSERT_TRUE(scene->movie_pop->visible);
    expectAllAlike("the dive");
    // The limit of 2000 frames makes a movie that doesn't end fail the assertion below instead of
    // hanging the test.
    for (int i = 0; i < 2000 && scene->movie_pop->visible; ++i) frames(1);
    ASSERT_FALSE(scene->movie_pop->visible);
    // The boss in, every enemy and bullet pool full.
    CharaField* f = scene->chara_field;
    f->tekiMaker->_remove();
    f->count = f->BOSS_CNT;
    scene->scrollTimeCnt = GameScene2::SCROLL_TIME;
    // Called directly, after the counters are set, because the next line already uses f->boss.
    f->play_loop();
    f->boss->y = 260;
    for (int i = 0; i < CharaField::TEKI_MAX; ++i) {
        Teki* t = f->tekiArray[size_t(i)];
        t->x = 40 + 30 * i;
        t->y = 120 + 7 * i;
        t->_set(18 + i % 3, 7, 0, 1000000);
    }
    int n = 0;
    for (TekiBullet* b : f->tekiBulletArray) {
        ++n;
        // Multiplying by 37 and 53 scatters the bullets without randomness, so each run has the
        // same picture: the first lands at 57, 93 and the second at 94, 146.
        b->x = 20 + (n * 37) % 600;
        b->y = 40 + (n * 53) % 380;
        b->_set(1 + n % 17, 0.3 + (n % 13) * 0.2, 1.5, 0);
    }
    for (PibuBullet* b : f->pibuBulletArray) {
        // n carries on from the loop above instead of starting again at 1.
        ++n;
        b->x = 40 + (n * 29) % 560;
        b->y = 200 + (n * 31) % 500;
        b->_set(1, -1.4 - (n % 5) * 0.1, 40);
    }
    for (Wbullet* w : f->wBulletArray)
        if (!w->isActive()) f->shootW(60 + (n++ * 47) % 520, 900);
    frames(2);
    expectAllAlike("a dense battle");
    frames(5);
    expectAllAlike("the battle a few frames on");
}

}  // namespace
