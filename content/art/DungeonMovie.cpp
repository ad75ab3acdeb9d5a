#include "content/art/DungeonMovie.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "content/art/ActorKit.h"
#include "content/art/ArtCache.h"
#include "content/art/DungeonBackgrounds.h"
#include "content/art/Pibu.h"
#include "content/art/Pixels.h"
#include "engine/Bitmap.h"

namespace content::art {

namespace {

constexpr int kScale = kDungeonBgScale;

// The story's beats, by frame.
constexpr int kDiveStart = 31;    // the ぴぶ heads for the port
constexpr int kCableStart = 43;   // inside the cable
constexpr int kNetStart = 63;     // out into the network
constexpr int kNetRest = 84;      // the network backdrop comes to rest on its first frame
constexpr int kGone = 80;         // the ぴぶ has flown off the top by now


double easeOut(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return 1 - (1 - t) * (1 - t);
}
double lerp(double a, double b, double t) { return a + (b - a) * t; }

// A flat colour over the rectangle: one pixel stretched, so it draws as a plain bitmap.
engine::DisplayObjectPtr flat(uint32_t colour, double x, double y, int w, int h) {
    auto b = std::make_shared<engine::Bitmap>(std::make_shared<engine::Image>(1, 1, colour));
    b->x = x;
    b->y = y;
    b->scaleX = w;
    b->scaleY = h;
    b->mouseEnabled = false;
    return b;
}

// ---------------------------------------------------------------- pictures

// The old PC's network port seen from inside the case: a metal bracket with a socket whose
// opening glows with the violet of the network beyond.
constexpr int kPortW = 40, kPortH = 34;
constexpr double kOpeningX = 20, kOpeningY = 15;  // centre of the socket's opening
Pix portPicture() {
    Pix p(kPortW, kPortH);
    constexpr uint32_t kPlate = 0xFF3A4C56, kPlateHi = 0xFF556A75, kPlateLo = 0xFF28363E;
    constexpr uint32_t kHole = 0xFF0C0820, kHoleGlow = 0xFF2A1E5C, kGold = 0xFFC9A94E;
    p.roundRect(0, 0, kPortW, kPortH, 3, kPlateLo);
    p.roundRect(1, 1, kPortW - 2, kPortH - 2, 2, kPlate);
    p.rect(3, 1, kPortW - 6, 1, kPlateHi);
    for (auto [sx, sy] : {std::pair{3, 3}, {kPortW - 5, 3}, {3, kPortH - 5}, {kPortW - 5, kPortH - 5}}) {
        p.rect(sx, sy, 2, 2, kPlateLo);
        p.put(sx, sy, kPlateHi);
    }
    // the socket: a light frame around a dark opening with the latch notch below
    p.rect(7, 5, 26, 20, kPlateHi);
    p.rect(8, 6, 24, 18, kHoleGlow);
    p.rect(9, 7, 22, 16, kHole);
    p.rect(16, 23, 8, 4, kHoleGlow);
    p.rect(17, 23, 6, 3, kHole);
    // eight gold contacts hanging from the top
    for (int i = 0; i < 8; ++i) p.rect(12 + i * 2, 7, 1, 4, kGold);
    // the link and activity lights
    p.rect(9, 27, 4, 2, 0xFF6CF09A);
    p.put(9, 27, 0xFFC8FFD8);
    p.rect(27, 27, 4, 2, 0xFFF0C050);
    p.put(27, 27, 0xFFFFE8A8);
    p.outline(0xFF141C22);
    return p.padded(1);
}

// Behind the port: its shadow on the board and the violet glow leaking round it.
Pix portGlow() {
    Pix p(kPortW + 2 + 16, kPortH + 2 + 16);
    p.roundRect(0, 0, p.width(), p.height(), 10, withAlpha(0xFF6A4CE0, 40));
    p.roundRect(4, 4, p.width() - 8, p.height() - 8, 7, withAlpha(0xFF6A4CE0, 70));
    p.roundRect(10, 11, kPortW + 2, kPortH + 2, 3, 0xAA020608);
    return p;
}

// Inside the cable: streaks of light rushing past on a deep violet-blue, brighter down
// the middle; one seamless tile 300 design pixels tall.
constexpr int kCableW = kDungeonBgWidth / kScale, kCableH = 300;
constexpr int kCableStep = 40;  // points a frame: the light rushes past
static_assert(kCableH * kScale % kCableStep == 0 && kCableH * kScale >= kDungeonBgCover);
Pix cablePicture() {
    Pix p(kCableW, kCableH);
    for (int x = 0; x < kCableW; ++x) {
        double edge = std::abs(x + 0.5 - kCableW / 2.0) / (kCableW / 2.0);
        uint32_t c = mix(0xFF2A1F66, 0xFF0C0920, std::pow(edge, 1.4));
        for (int y = 0; y < kCableH; ++y) p.put(x, y, c);
    }
    static const uint32_t streak[] = {0xFF4FA8D8, 0xFF7A62D8, 0xFFC86AC8, 0xFF5E84E0, 0xFFBFD8FF};
    Scatter rnd(41);
    for (int k = 0; k < 520; ++k) {
        int x = rnd.upTo(kCableW), y0 = rnd.upTo(kCableH), len = rnd.range(6, 34);
        uint32_t c = streak[k % 5 == 4 ? 4 : k % 4];
        double edge = std::abs(x + 0.5 - kCableW / 2.0) / (kCableW / 2.0);
        c = mix(c, 0xFF0C0920, edge * 0.6);
        for (int j = 0; j < len; ++j) {
            // bright at the head (the bottom end), fading up the tail
            uint32_t cc = mix(0xFF0C0920, c, 0.35 + 0.65 * j / double(len));
            p.put(x, (y0 + j) % kCableH, cc);
        }
    }
    // ones and noughts riding the stream
    static const char* glyphs[2][5] = {{"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}};
    for (int k = 0; k < 40; ++k) {
        int x = rnd.range(20, kCableW - 24), y0 = rnd.upTo(kCableH);
        uint32_t c = k % 3 ? 0xFF8A78F0 : 0xFF6CC8F0;
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 3; ++i)
                if (glyphs[k % 2][j][i] == '#') p.put(x + i, (y0 + j) % kCableH, c);
    }
    return p;
}

// A little spark of the ぴぶ's trail.
Pix sparkPicture() {
    Pix p(3, 3);
    p.pattern(0, 0, {".c.", "cwc", ".c."}, {{'c', 0xFF8FE0FF}, {'w', 0xFFFFFFFF}});
    return p;
}

// ---------------------------------------------------------------- the creature

// `chara`: frame n + 1 shows ぴぶ number n, in the pose the movie asks for.
class DiveChara : public engine::MovieClip {
public:
    DiveChara() : MovieClip(kPibuCount) {
        name = "chara";
        mouseEnabled = false;
        mouseChildren = false;
        bmp_ = add(std::make_shared<engine::Bitmap>());
        bmp_->mouseEnabled = false;
        // the body's middle sits on the clip's position
        engine::Point a = pibuAnchor();
        bmp_->x = -a.x * kScale / kPibuScale;
        bmp_->y = -a.y * kScale / kPibuScale;
        update();
    }
    void setPose(PibuLook look, int frame) {
        if (look == look_ && frame == frame_) return;
        look_ = look;
        frame_ = frame;
        update();
    }

protected:
    void showFrame(int frame) override {
        MovieClip::showFrame(frame);
        update();
    }

private:
    void update() { bmp_->setImage(picture(currentFrame() - 1, look_, frame_)); }
    // The creature without its ground shadow (it is flying), kScale points per design
    // pixel, made once per creature, look and frame.
    static engine::ImageRef picture(int no, PibuLook look, int frame) {
        static ArtCache<int> cache;
        no = std::clamp(no, 0, kPibuCount - 1);
        frame = std::clamp(frame, 0, kPibuFrames - 1);
        return cache.get((no * kPibuLooks + int(look)) * kPibuFrames + frame, [&] {
            Pix p = pibuPix(no, look, frame);
            p.keepOpaque();
            return bigPixels(p, kScale);
        });
    }
    engine::Bitmap* bmp_ = nullptr;
    PibuLook look_ = PibuLook::Normal;
    int frame_ = 0;
};

// ---------------------------------------------------------------- the movie

class DiveMovie : public engine::MovieClip {
public:
    DiveMovie(double x, double y, int w, int h) : MovieClip(kDungeonMovieFrames), x_(x), y_(y), w_(w), h_(h) {
        // the movie answers every touch over it, so none reaches the start popup beneath
        mouseChildren = false;
        static ArtCache<int> pictures;
        const engine::ImageRef port = pictures.get(0, [] { return bigPixels(portPicture(), kScale); });
        const engine::ImageRef cable = pictures.get(1, [] { return actor::share(cablePicture(), kScale); });
        const engine::ImageRef spark = pictures.get(2, [] { return bigPixels(sparkPicture(), kScale); });
        const engine::ImageRef glow = pictures.get(3, [] { return bigPixels(portGlow(), kScale); });

        pcBack_ = add(flat(0xFF0D2430, x, y, w, h));
        netBack_ = add(flat(0xFF150F2C, x, y, w, h));
        pc_ = add(makeDungeonScroll(1));
        net_ = add(makeDungeonScroll(2));
        cable_ = add(makeTileScroll(cable, kCableStep));
        dim_ = add(flat(0xFF03080C, x, y, w, h));
        // the port turns about its opening, so zooming in dives into the opening
        port_ = add(std::make_shared<engine::Sprite>());
        auto glowBmp = std::make_shared<engine::Bitmap>(glow);
        glowBmp->x = -(kOpeningX + 1 + 8) * kScale;
        glowBmp->y = -(kOpeningY + 1 + 8) * kScale;
        port_->addChild(glowBmp);
        auto portBmp = std::make_shared<engine::Bitmap>(port);
        portBmp->x = -(kOpeningX + 1) * kScale;  // +1: the picture's padding
        portBmp->y = -(kOpeningY + 1) * kScale;
        port_->addChild(portBmp);
        for (auto*& s : sparks_) {
            s = add(std::make_shared<engine::Bitmap>(spark));
            s->mouseEnabled = false;
        }
        chara_ = add(std::make_shared<DiveChara>());
        flash_ = add(flat(0xFFE4DCFF, x, y, w, h));
        showFrame(1);
    }

protected:
    void showFrame(int f) override {
        MovieClip::showFrame(f);
        const double cx = x_ + w_ / 2.0, cy = y_ + h_ / 2.0, top = y_, bottom = y_ + h_;
        const bool inPc = f < kCableStart, inCable = f >= kCableStart && f < kNetStart, inNet = f >= kNetStart;
        pcBack_->visible = pc_->visible = port_->visible = dim_->visible = inPc;
        // the board darkens round the port as it comes near
        dim_->alpha = 0.5 * std::clamp((f - 12) / 24.0, 0.0, 1.0);
        cable_->visible = inCable;
        netBack_->visible = net_->visible = inNet;

        // the board rushes past faster and faster
        const double pcOffset = 6.0 * (f - 1) + 0.25 * (f - 1) * (f - 1);
        pc_->gotoAndStop(scrollFrame(pcOffset));
        // the network slows down and stops on the frame the battle starts from
        const double netLeft = std::max(0, kNetRest - f);
        net_->gotoAndStop(scrollFrame(-netLeft * netLeft));
        cable_->gotoAndStop(1 + f % (cable_->totalFrames() - 1));

        // the port comes down into view, then the dive zooms into its opening
        const double portY = lerp(top - 160, cy - 170, easeOut((f - 1) / double(kDiveStart - 1)));
        const double zoom = f < kDiveStart ? 0 : (f - kDiveStart) / double(kCableStart - 1 - kDiveStart);
        port_->x = cx;
        port_->y = portY;
        port_->scaleX = port_->scaleY = std::pow(9.0, zoom * zoom);

        // the ぴぶ
        double px = cx, py = cy, scale = 2;
        PibuLook look = PibuLook::Normal;
        int pf = (f / 3) % 2;
        if (f < kDiveStart) {
            py = lerp(bottom + 140, cy + 170, easeOut((f - 1) / 15.0)) + 6 * std::sin(f * 0.5);
        } else if (f < kCableStart) {
            double t = (f - kDiveStart) / double(kCableStart - kDiveStart);
            py = lerp(cy + 170, portY, easeOut(t * 1.3));
            scale = lerp(2, 0.25, t);
            look = PibuLook::Tapped;
            pf = 0;
        } else if (f < kNetStart) {
            px = cx + 10 * std::sin(f * 0.7);
            py = cy + 40 + 6 * std::sin(f * 1.3);
            look = PibuLook::TappedAgain;
        } else {
            double t = f - kNetStart;
            // fast enough to be past the top edge, trail and all, by kGone
            const double rise = (h_ / 2.0 + 60 + 130) / double((kGone - 1 - kNetStart) * (kGone - 1 - kNetStart));
            py = cy + 60 - rise * t * t;
            look = PibuLook::Normal;
        }
        chara_->visible = f < kGone && !(f >= kCableStart - 2 && f < kCableStart);
        chara_->x = std::round(px);
        chara_->y = std::round(py);
        chara_->scaleX = chara_->scaleY = scale;
        chara_->setPose(look, pf);

        // a trail of sparks below the flying ぴぶ
        const bool trail = chara_->visible && scale > 1;
        for (size_t i = 0; i < sparks_.size(); ++i) {
            engine::Bitmap* s = sparks_[i];
            s->visible = trail;
            double lag = 100 + i * 30 + std::fmod(f * 10.0, 30.0);
            s->x = std::round(px - 6 + (i % 2 ? 18 : -18) * std::sin(f * 0.4 + i));
            s->y = std::round(py + lag);
            s->alpha = std::clamp(1.0 - i * 0.22, 0.0, 1.0) * std::clamp((kGone - f) / 6.0, 0.0, 1.0);
        }

        // soft washes of light into the cable and out of it
        double wash = 0;
        if (f >= kCableStart - 4 && f < kCableStart) wash = (f - (kCableStart - 5)) / 4.0;
        else if (f >= kCableStart && f < kCableStart + 5) wash = 1 - (f - kCableStart + 1) / 5.0;
        else if (f >= kNetStart - 3 && f < kNetStart) wash = (f - (kNetStart - 4)) / 3.0;
        else if (f >= kNetStart && f < kNetStart + 5) wash = 1 - (f - kNetStart + 1) / 5.0;
        flash_->alpha = 0.9 * std::clamp(wash, 0.0, 1.0);
        flash_->visible = flash_->alpha > 0;
    }

private:
    // The backdrop frame that shows the tile moved down by `offset` points.
    static int scrollFrame(double offset) {
        int steps = int(std::lround(offset / kDungeonScrollStep));
        int loop = kDungeonScrollFrames - 1;
        return 1 + ((steps % loop) + loop) % loop;
    }

    double x_, y_;
    int w_, h_;
    engine::DisplayObject *pcBack_, *netBack_, *dim_, *flash_;
    engine::MovieClip *pc_, *net_;
    engine::MovieClip* cable_;
    engine::Sprite* port_;
    std::array<engine::Bitmap*, 4> sparks_{};
    DiveChara* chara_;
};

}  // namespace

engine::MovieClipPtr makeDungeonMovie(double x, double y, int w, int h) {
    return std::make_shared<DiveMovie>(x, y, w, h);
}

}  // namespace content::art
