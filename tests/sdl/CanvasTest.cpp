// The SDL canvas (the window with a graphics card; here SDL's software renderer on the
// dummy video driver): pixels land where the display list puts them, textures are
// uploaded once per image, and the window canvas fits the visible area with the
// show-all rule. Our own canvas's fill blends as SDL's does; screenshots are PNG files.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <tuple>

#include "engine/Bitmap.h"
#include "engine/Runtime.h"
#include "engine/Shape.h"
#include "platform/fake/RecordingCanvas.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/SdlCanvas.h"
#include "platform/soft/SoftFrame.h"

using engine::Bitmap;
using engine::Image;
using platform::sdl::SdlCanvas;

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF,
                   kBlack = 0xFF000000, kYellow = 0xFFFFFF00, kGrey = 0xFF808080;

// A 4 × 2 picture whose every texel differs: top row red, green, blue, yellow; bottom row
// white, black, grey, red.
std::shared_ptr<Image> texels() {
    auto img = std::make_shared<Image>(4, 2);
    uint32_t px[8] = {kRed, kGreen, kBlue, kYellow, kWhite, kBlack, kGrey, kRed};
    for (int i = 0; i < 8; ++i) img->pixels[i] = px[i];
    return img;
}

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("t", 0, 0, 80, 60, 0);
        ASSERT_TRUE(window) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        ASSERT_TRUE(renderer) << SDL_GetError();
        std::string err;
        // The visible area starts at a non-zero logical point, as with stdX / stdY.
        canvas = SdlCanvas::forWindow(renderer, {100, 50, 80, 60}, err);
        ASSERT_TRUE(canvas) << err;
    }
    void TearDown() override {
        canvas.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void draw() {
        canvas->clear(kBlack);
        rt.stage().render(*canvas);
        canvas->present();
        shot = canvas->snapshot();
    }
    // Pixel at a logical point.
    uint32_t at(int x, int y) const { return shot.at(x - 100, y - 50); }
    Bitmap* add(std::shared_ptr<Image> img, double x, double y) {
        auto b = std::make_shared<Bitmap>(std::move(img));
        b->x = x;
        b->y = y;
        return rt.stage().root().add(b);
    }

    engine::SteppedClock clock;
    engine::Runtime rt{clock};
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;
    Image shot;
};

TEST_F(CanvasTest, SurfaceIsTheVisibleAreaAtItsOrigin) {
    EXPECT_EQ(canvas->view().x, 100);
    EXPECT_EQ(canvas->view().width, 80);
    rt.stage().root().addChild(engine::Shape::rect(1, 1, kRed, 100, 50));
    rt.stage().root().addChild(engine::Shape::rect(1, 1, kGreen, 179, 109));
    draw();
    ASSERT_EQ(shot.width, 80);
    ASSERT_EQ(shot.height, 60);
    EXPECT_EQ(shot.at(0, 0), kRed);
    EXPECT_EQ(shot.at(79, 59), kGreen);
    EXPECT_EQ(shot.at(1, 0), kBlack);
}

TEST_F(CanvasTest, FilledRectAndBitmapsThroughEveryKindOfTransform) {
    auto sh = engine::Shape::rect(10, 4, kBlue);
    sh->x = 104;
    sh->y = 54;
    rt.stage().root().addChild(sh);
    auto img = texels();
    Bitmap* plain = add(img, 120, 60);
    Bitmap* mirrored = add(img, 140, 60);  // occupies 136..139 after the mirror
    mirrored->scaleX = -1;
    Bitmap* rotated = add(img, 150, 70);   // 90° clockwise: local x runs down, local y runs left
    rotated->rotation = 90;
    Bitmap* both = add(img, 160, 80);      // mirrored, then turned 90°
    both->scaleX = -1;
    both->rotation = 90;
    Bitmap* big = add(img, 110, 90);       // scaled 3 ×, flipped vertically
    big->scaleX = 3;
    big->scaleY = -3;
    draw();

    EXPECT_EQ(at(104, 54), kBlue);
    EXPECT_EQ(at(113, 57), kBlue);
    EXPECT_EQ(at(114, 54), kBlack);
    EXPECT_EQ(at(104, 58), kBlack);

    const uint32_t top[4] = {kRed, kGreen, kBlue, kYellow}, bottom[4] = {kWhite, kBlack, kGrey, kRed};
    for (int u = 0; u < 4; ++u) {
        SCOPED_TRACE(u);
        EXPECT_EQ(at(120 + u, 60), top[u]);
        EXPECT_EQ(at(120 + u, 61), bottom[u]);
        // Mirrored: texel u lands at x = 140 - 1 - u.
        EXPECT_EQ(at(139 - u, 60), top[u]);
        EXPECT_EQ(at(139 - u, 61), bottom[u]);
        // Rotated 90°: (u, v) -> (150 - v, 70 + u).
        EXPECT_EQ(at(149, 70 + u), top[u]);
        EXPECT_EQ(at(148, 70 + u), bottom[u]);
        // Mirrored and rotated: (u, v) -> (160 - v, 80 - u).
        EXPECT_EQ(at(159, 79 - u), top[u]);
        EXPECT_EQ(at(158, 79 - u), bottom[u]);
        // Scaled 3 × and flipped: the top row lands just above y = 90.
        EXPECT_EQ(at(110 + 3 * u + 1, 88), top[u]);
        EXPECT_EQ(at(110 + 3 * u + 1, 85), bottom[u]);
    }
    EXPECT_EQ(at(124, 60), kBlack);
    EXPECT_EQ(at(150, 70), kBlack);
    EXPECT_EQ(at(110, 90), kBlack);
    (void)plain;
    (void)rotated;
    (void)both;
    (void)big;
}

TEST_F(CanvasTest, AlphaTintAndRotatedFill) {
    auto white = std::make_shared<Image>(4, 4, kWhite);
    Bitmap* half = add(white, 104, 54);
    half->alpha = 0.5;
    Bitmap* tinted = add(white, 110, 54);
    tinted->tint = kGreen;
    // A rotated container makes the fill go through the matrix.
    auto holder = std::make_shared<engine::Sprite>();
    holder->x = 140;
    holder->y = 80;
    holder->rotation = 45;
    holder->addChild(engine::Shape::rect(10, 10, kRed, -5, -5));
    rt.stage().root().addChild(holder);
    // Parent scale × rotated child = a skewed picture.
    auto skew = std::make_shared<engine::Sprite>();
    skew->x = 120;
    skew->y = 95;
    skew->scaleX = 3;
    Bitmap* sk = skew->add(std::make_shared<Bitmap>(std::make_shared<Image>(6, 6, kBlue)));
    sk->rotation = 30;
    rt.stage().root().addChild(skew);
    draw();

    uint32_t g = at(105, 55);
    EXPECT_EQ(g >> 24, 0xFFu);
    EXPECT_NEAR(int(g & 255), 128, 2);
    EXPECT_EQ(at(111, 55), kGreen);
    EXPECT_EQ(at(140, 80), kRed);
    EXPECT_EQ(at(140, 85), kRed);        // a corner of the diamond points down (5·√2 ≈ 7)
    EXPECT_EQ(at(145, 85), kBlack);      // the unrotated square's corner is empty
    // The skewed picture: its centre is covered, a point far off it is not.
    engine::Point c = sk->localToGlobal({3, 3});
    EXPECT_EQ(at(int(c.x), int(c.y)), kBlue);
    EXPECT_EQ(at(120, 104), kBlack);
}

TEST_F(CanvasTest, SharedImageUploadsOnceAndReuploadsWhenChanged) {
    auto img = texels();
    add(img, 100, 50);
    add(img, 110, 50)->setImage(img, {2, 0, 2, 2});
    draw();
    draw();
    EXPECT_EQ(canvas->uploads(), 1u);
    EXPECT_EQ(at(110, 50), kBlue);

    img->at(2, 0) = kWhite;
    img->touch();
    draw();
    EXPECT_EQ(canvas->uploads(), 2u);
    EXPECT_EQ(at(110, 50), kWhite);

    // A new size means a new texture.
    *img = Image(8, 2, kGreen);
    img->touch();
    draw();
    EXPECT_EQ(canvas->uploads(), 3u);
    EXPECT_EQ(at(101, 51), kGreen);  // the bitmap still shows its 4 × 2 source
}

TEST_F(CanvasTest, AnOpaquePictureIsCopiedExactlyAsItWouldBlend) {
    // The same 7 x 5 texels twice: alone (opaque, so copied) and with a clear column
    // beside them (so blended), each drawn from the 7 x 5 part at several scales over grey.
    auto opaque = std::make_shared<Image>(7, 5), mixed = std::make_shared<Image>(8, 5, 0x00000000u);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            opaque->at(x, y) = mixed->at(x, y) = 0xFF000000u | uint32_t(x * 36) << 16 | uint32_t(y * 60) << 8 | uint32_t(x * y * 7);
    Bitmap* a = add(opaque, 101, 51);
    Bitmap* b = add(mixed, 141, 51);
    b->setImage(mixed, {0, 0, 7, 5});
    for (double scale : {1.0, 2.0, 3.0, 2.5, 1.7}) {
        SCOPED_TRACE(scale);
        a->scaleX = b->scaleX = scale;
        a->scaleY = b->scaleY = scale * 1.3;
        canvas->clear(kGrey);
        rt.stage().render(*canvas);
        canvas->present();
        shot = canvas->snapshot();
        for (int y = 50; y < 110; ++y)
            for (int x = 100; x < 140; ++x) ASSERT_EQ(at(x, y), at(x + 40, y)) << x << "," << y;
    }
    // Faded, or no longer opaque, it blends again.
    a->scaleX = a->scaleY = 1;
    b->visible = false;
    a->alpha = 0.5;
    draw();
    EXPECT_NEAR(int(at(106, 52) >> 16 & 255), 180 / 2, 2);  // texel (5, 1), red 180, half over black
    a->alpha = 1;
    opaque->at(6, 1) = 0x00FFFFFFu;
    opaque->touch();
    canvas->clear(kGrey);
    rt.stage().render(*canvas);
    canvas->present();
    shot = canvas->snapshot();
    EXPECT_EQ(at(107, 52), kGrey);
}

TEST(CanvasFill, BlendsExactlyAsTheSoftwareRenderersFilledRectangle) {
    // Every alpha, a different colour each, over 65,536 different pixels (their alpha
    // too): our own canvas's fill against SDL's, byte for byte.
    auto canvas = std::make_unique<platform::soft::SoftFrame>(engine::Rect{0, 0, 256, 256});
    auto pattern = std::make_shared<Image>(256, 256);
    for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 256; ++x) pattern->at(x, y) = y << 24 | x << 16 | (255 - x) << 8 | ((x * 7 + y) & 255);
    SDL_Surface* ref = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(ref);
    ASSERT_TRUE(sdl);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    for (uint32_t a = 0; a < 256; a += 1) {
        const uint32_t color = a << 24 | ((a * 37) & 255) << 16 | ((a * 101 + 13) & 255) << 8 | ((255 - a) * 3 & 255);
        canvas->clear(0);
        canvas->drawImage(*pattern, {0, 0, 256, 256}, engine::Matrix{}, 1.0f);
        const Image before = canvas->snapshot();
        std::memcpy(ref->pixels, before.pixels.data(), before.pixels.size() * 4);
        SDL_SetRenderDrawColor(sdl, (color >> 16) & 255, (color >> 8) & 255, color & 255, a);
        const SDL_Rect all{-40, -40, 400, 300};
        SDL_RenderFillRect(sdl, &all);
        SDL_RenderFlush(sdl);
        canvas->fillRect({-40, -40, 400, 300}, engine::Matrix{}, color, 1.0f);
        const Image mine = canvas->snapshot();
        ASSERT_EQ(std::memcmp(mine.pixels.data(), ref->pixels, mine.pixels.size() * 4), 0) << "alpha " << a;
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(ref);
}

TEST_F(CanvasTest, ACopiedImageGetsATextureOfItsOwn) {
    auto img = texels();
    add(img, 100, 50);
    draw();
    auto copy = std::make_shared<Image>(*img);  // carries the cached handle along
    copy->at(0, 0) = kWhite;
    copy->touch();
    add(copy, 110, 50);
    draw();
    draw();
    EXPECT_EQ(at(110, 50), kWhite);
    EXPECT_EQ(at(100, 50), kRed);  // the original's texture is untouched
    EXPECT_EQ(canvas->uploads(), 2u);
}

TEST_F(CanvasTest, NewLayoutMovesTheOriginAndResizesTheStage) {
    add(texels(), 100, 50);
    draw();
    std::string err;
    ASSERT_TRUE(canvas->layout({98, 49, 80, 60}, err)) << err;
    draw();
    EXPECT_EQ(shot.at(2, 1), kRed);
    EXPECT_EQ(canvas->uploads(), 1u);
    ASSERT_TRUE(canvas->layout({100, 50, 40, 20}, err)) << err;  // a new stage texture, the same renderer
    draw();
    EXPECT_EQ(shot.width, 40);
    EXPECT_EQ(shot.at(0, 0), kRed);
    EXPECT_EQ(canvas->uploads(), 1u);
    EXPECT_FALSE(canvas->layout({0, 0, 0, 10}, err));
}

TEST(SoftFrame, NewLayoutMovesTheOriginAndResizesTheFrame) {
    engine::SteppedClock clock;
    engine::Runtime rt{clock};
    auto b = std::make_shared<Bitmap>(texels());
    b->x = 100;
    b->y = 50;
    rt.stage().root().addChild(b);
    platform::soft::SoftFrame frame({100, 50, 80, 60});
    auto draw = [&] {
        frame.clear(kBlack);
        rt.stage().render(frame);
        return frame.snapshot();
    };
    EXPECT_EQ(draw().at(0, 0), kRed);
    frame.layout({98, 49, 80, 60});
    Image shot = draw();
    EXPECT_EQ(shot.at(2, 1), kRed);
    EXPECT_EQ(shot.at(0, 0), kBlack);
    frame.layout({100, 50, 40, 20});
    shot = draw();
    ASSERT_EQ(shot.width, 40);
    ASSERT_EQ(shot.height, 20);
    EXPECT_EQ(shot.at(0, 0), kRed);
    EXPECT_EQ(shot.at(3, 1), kRed);
    EXPECT_EQ(shot.at(39, 19), kBlack);
}

TEST_F(CanvasTest, TexturesOutliveTheirCanvasSafely) {
    auto img = texels();
    add(img, 100, 50);
    draw();
    ASSERT_TRUE(img->gpu);
    canvas.reset();             // the canvas goes first
    SDL_DestroyRenderer(renderer);  // and its renderer, with every texture
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    ASSERT_TRUE(renderer) << SDL_GetError();
    rt.stage().root().removeChildren();
    img.reset();                // then the image and its cached texture: must not crash
    std::string err;
    canvas = SdlCanvas::forWindow(renderer, {0, 0, 8, 8}, err);
    ASSERT_TRUE(canvas) << err;
    auto again = texels();
    add(again, 0, 0);
    canvas->clear(kBlack);
    rt.stage().render(*canvas);
    EXPECT_EQ(canvas->snapshot().at(0, 0), kRed);
}

TEST_F(CanvasTest, SavesPngAndReportsUnwritablePaths) {
    add(texels(), 100, 50);
    draw();
    auto dir = std::filesystem::temp_directory_path() / ("tovra-canvas-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "shot.png").string(), err;
    ASSERT_TRUE(platform::sdl::savePng(canvas->snapshot(), path, err)) << err;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_TRUE(loaded) << IMG_GetError();
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_EQ(argb->w, 80);
    EXPECT_EQ(argb->h, 60);
    auto px = [&](int x, int y) { return static_cast<uint32_t*>(argb->pixels)[y * argb->pitch / 4 + x]; };
    EXPECT_EQ(px(0, 0), kRed);
    EXPECT_EQ(px(3, 1), kRed);
    EXPECT_EQ(px(1, 1), kBlack);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(loaded);

    err.clear();
    EXPECT_FALSE(platform::sdl::savePng(canvas->snapshot(), (dir / "no-such-dir" / "shot.png").string(), err));
    EXPECT_NE(err.find("no-such-dir"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir / "no-such-dir"));
    std::filesystem::remove_all(dir);
}

// The window canvas, on SDL's dummy video driver (no display needed).
class WindowCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("t", 0, 0, 320, 480, SDL_WINDOW_RESIZABLE);
        ASSERT_TRUE(window) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        ASSERT_TRUE(renderer) << SDL_GetError();
    }
    void TearDown() override {
        canvas.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // What the window shows, read from its surface after present().
    uint32_t windowPixel(int x, int y) {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        uint32_t px = 0;
        std::memcpy(&px, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
        uint8_t r, g, b;
        SDL_GetRGB(px, s->format, &r, &g, &b);
        return engine::argb(255, r, g, b);
    }
    engine::SteppedClock clock;
    engine::Runtime rt{clock};
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;
};

TEST_F(WindowCanvasTest, ShowAllFitsTheVisibleAreaWithBlackAroundIt) {
    std::string err;
    canvas = SdlCanvas::forWindow(renderer, {0, 0, 640, 960}, err);
    ASSERT_TRUE(canvas) << err;
    // 320 × 480 shows exactly the visible area at half size, filtered.
    EXPECT_DOUBLE_EQ(canvas->scale(), 0.5);
    EXPECT_DOUBLE_EQ(canvas->view().x, 0);
    EXPECT_DOUBLE_EQ(canvas->view().width, 640);
    EXPECT_TRUE(canvas->smoothScaling());

    // A wider window: the height decides the scale; the sides are black bars, so the
    // stage's own edges show cleanly whatever lies beyond them.
    SDL_SetWindowSize(window, 480, 480);
    SDL_PumpEvents();
    ASSERT_TRUE(canvas->layout({0, 0, 640, 960}, err)) << err;
    EXPECT_DOUBLE_EQ(canvas->scale(), 0.5);
    EXPECT_DOUBLE_EQ(canvas->view().x, 0);
    EXPECT_DOUBLE_EQ(canvas->view().width, 640);
    EXPECT_DOUBLE_EQ(canvas->view().height, 960);
    engine::Point p = canvas->windowToStage(240, 240);
    EXPECT_DOUBLE_EQ(p.x, 320);
    EXPECT_DOUBLE_EQ(p.y, 480);
    p = canvas->windowToStage(0, 0);
    EXPECT_DOUBLE_EQ(p.x, -160);

    rt.stage().root().addChild(engine::Shape::rect(40, 40, kRed, -160, 0));  // outside the visible area
    rt.stage().root().addChild(engine::Shape::rect(40, 40, kGreen, 300, 460));
    canvas->clear(kBlue);
    rt.stage().render(*canvas);
    // The screenshot is the visible area only, one pixel per point.
    Image shot = canvas->snapshot();
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 960);
    EXPECT_EQ(shot.at(320, 480), kGreen);
    EXPECT_EQ(shot.at(0, 0), kBlue);
    canvas->present();
    EXPECT_EQ(windowPixel(240, 240), kGreen);  // stage (320, 480) at the window's centre
    EXPECT_EQ(windowPixel(5, 5), engine::argb(255, 0, 0, 0));  // beyond the visible area: a bar
    EXPECT_EQ(windowPixel(100, 5), kBlue);

    // Whole-number enlargements copy pixels exactly; others are filtered.
    for (auto [w, h, smooth] : {std::tuple{640, 960, false}, std::tuple{1280, 1920, false}, std::tuple{960, 1440, true},
                                std::tuple{614, 922, true}}) {
        SDL_SetWindowSize(window, w, h);
        SDL_PumpEvents();
        ASSERT_TRUE(canvas->layout({0, 0, 640, 960}, err)) << err;
        EXPECT_EQ(canvas->smoothScaling(), smooth) << w << "x" << h;
    }
}

TEST(RecordingCanvas, RecordsDrawsInOrderWithTheirTransforms) {
    engine::SteppedClock clock;
    engine::Runtime rt(clock);
    auto img = texels();
    auto b = std::make_shared<Bitmap>(img, engine::Rect{2, 0, 2, 2});
    b->x = 10;
    b->scaleX = -1;
    b->alpha = 0.5;
    rt.stage().root().addChild(engine::Shape::rect(5, 5, kRed, 1, 2));
    rt.stage().root().addChild(b);
    auto off = std::make_shared<Bitmap>(img);
    off->x = 5000;  // off the view: not drawn
    rt.stage().root().addChild(off);
    platform::fake::RecordingCanvas rec;
    rt.stage().render(rec);
    using K = platform::fake::RecordingCanvas::Call::Kind;
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[0].kind, K::Fill);
    EXPECT_EQ(rec.calls[0].color, kRed);
    EXPECT_EQ(rec.calls[0].bounds().x, 1);
    EXPECT_EQ(rec.calls[1].kind, K::Image);
    EXPECT_EQ(rec.calls[1].image, img.get());
    EXPECT_EQ(rec.calls[1].src.x, 2);
    EXPECT_EQ(rec.calls[1].world.a, -1);
    EXPECT_FLOAT_EQ(rec.calls[1].alpha, 0.5f);
    EXPECT_EQ(rec.calls[1].bounds().x, 8);
    EXPECT_EQ(rec.drawsOf(img.get()).size(), 1u);
}

}  // namespace
