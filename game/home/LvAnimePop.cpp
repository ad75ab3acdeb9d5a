/*
 * Draws the level-up show as a function of the frame number. The constructor builds the pictures
 * and text once and keeps raw pointers to them, while the display tree owns the objects. After
 * that, showFrame moves, scales, fades and hides those same objects, working out each value afresh
 * from the frame, so frames can be shown in any order. _open counts the friends and starts the
 * clip at frame 2; the script on the callback frame hands control back to the scene.
 */
#include "game/home/LvAnimePop.h"

#include <algorithm>
#include <cmath>

#include "content/art/Kusa.h"
#include "content/art/Palette.h"
#include "content/art/PixelFont.h"
#include "content/art/Pixels.h"
#include "game/home/GameScene1.h"

namespace pal = content::palette;
using content::art::PibuLook;
using content::art::Pix;
using namespace uikit;

namespace {

constexpr double kCx = 320;         // the centre line of the show
constexpr double kGround = 740;     // where the hero's feet stand
constexpr double kLeap = 200;       // how high it jumps
constexpr double kSubY = 262;       // the Japanese line under the banner
constexpr int kScale = 8;           // points per design pixel of the hero
constexpr int kFriendScale = 4;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double easeOutCubic(double k) { return 1 - std::pow(1 - clamp01(k), 3); }
// Runs from 0 to 1 but overshoots on the way: it peaks near 1.1 at about k = 0.58, then settles.
// Things scaled by it swell a little past full size before coming to rest.
double easeOutBack(double k) {
    k = clamp01(k);
    const double c1 = 1.70158, c3 = c1 + 1;
    return 1 + c3 * std::pow(k - 1, 3) + c1 * std::pow(k - 1, 2);
}
// The clamp holds the result at 0 before the start and at 1 after the end, so a caller may pass a
// time outside its own span.
double easeInOut(double k) {
    k = clamp01(k);
    return k < 0.5 ? 2 * k * k : 1 - std::pow(-2 * k + 2, 2) / 2;
}

// Sunburst rays: alternating pale wedges, drawn once.
engine::ImageRef raysArt() {
    static engine::ImageRef img = [] {
        const int n = 120;  // design pixels across
        Pix p(n, n);
        const double c = n / 2.0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                double dx = x + 0.5 - c, dy = y + 0.5 - c;
                double r = std::sqrt(dx * dx + dy * dy);
                if (r > c) continue;
                double a = std::atan2(dy, dx);
                // Shifting the angle by pi turns atan2's range into 0 to 2 pi, cut into 16 wedges
                // of 22.5 degrees. Odd wedges stay empty, which leaves eight rays.
                int wedge = int(std::floor((a + M_PI) / (2 * M_PI) * 16));
                if (wedge % 2) continue;
                // fades out towards the rim in three bands
                uint32_t col = r < c * 0.5 ? pal::kGoldPale : (r < c * 0.8 ? 0xCCFFF1A8 : 0x88FFF1A8);
                p.put(x, y, col);
            }
        p.circle(c, c, 14, pal::kGoldPale);
        return std::make_shared<engine::Image>(p.toImage(4));
    }();
    return img;
}

engine::ImageRef shadowArt() {
    static engine::ImageRef img = [] {
        Pix p(24, 6);
        p.ellipse(12, 3, 12, 3, 0x55201A2A);
        return std::make_shared<engine::Image>(p.toImage(kScale));
    }();
    return img;
}

// "LEVEL UP!" in the pixel font on a pink ribbon with folded tails.
engine::ImageRef bannerArt() {
    static engine::ImageRef img = [] {
        content::art::PixelTextStyle ts;
        ts.fill = pal::kWhite;
        ts.ink = pal::kInk;
        ts.shadow = pal::kGoldDark;
        ts.weight = 2;
        Pix text = content::art::pixelText("LEVEL UP!", ts);
        const int bodyW = text.width() + 20, bodyH = text.height() + 6;
        const int tail = 14;
        // The canvas has 16 pixels on each side of the body, 14 for the tail and 2 spare. The
        // tails end at row bodyH + 8, so two rows stay free below them for the outline.
        Pix p(bodyW + 2 * tail + 4, bodyH + 10);
        const int bx = tail + 2, by = 2;
        // tails, a little lower than the body
        p.polygon({{0, double(by + 6)}, {double(bx + 4), double(by + 6)}, {double(bx + 4), double(by + bodyH + 6)},
                   {0, double(by + bodyH + 6)}, {6, double(by + 6 + bodyH / 2)}},
                  pal::kPinkDark);
        // Each tail reaches 4 pixels under the body. The body is painted afterwards and covers
        // that overlap, so no gap shows at the fold.
        const double rx = bx + bodyW - 4, rr = p.width();
        p.polygon({{rx, double(by + 6)}, {rr, double(by + 6)}, {rr - 6, double(by + 6 + bodyH / 2)},
                   {rr, double(by + bodyH + 6)}, {rx, double(by + bodyH + 6)}},
                  pal::kPinkDark);
        p.rect(bx, by, bodyW, bodyH, pal::kPink);
        p.rect(bx, by + 1, bodyW, 2, pal::kPinkPale);
        p.rect(bx, by + bodyH - 2, bodyW, 2, pal::kPinkDark);
        p.outline(pal::kInk);
        // The text goes on after the outline, so the ribbon's outline pass leaves the letters
        // alone.
        p.blit(text, bx + 10, by + 2);
        return std::make_shared<engine::Image>(p.toImage(3));
    }();
    return img;
}

struct Spark {
    double angle, reach, size;
};

// Fixed bursts (the animation never draws from the game's random generator).
const std::array<Spark, 18>& sparkTable() {
    static const std::array<Spark, 18> t = [] {
        std::array<Spark, 18> a{};
        // One spark per 30 degrees, nudged by 0, 0.17 or 0.34 radians so the ring looks uneven.
        // Reach varies the same fixed way: for i = 5, 185 % 90 = 5 gives 175.
        for (int i = 0; i < 12; ++i)  // the leap: all around
            a[size_t(i)] = {i * (2 * M_PI / 12) + (i % 3) * 0.17, 170.0 + (i * 37) % 90, 0.6 + 0.15 * (i % 3)};
        // The angles run from pi to 2 pi. Since y grows downwards, that is a half circle from
        // left, over the top, to right, and no spark goes below the ground.
        for (int i = 12; i < 18; ++i)  // the landing: out along the ground
            a[size_t(i)] = {M_PI + (i - 12) * (M_PI / 5), 150.0 + (i * 23) % 60, 0.5 + 0.1 * (i % 2)};
        return a;
    }();
    return t;
}

}  // namespace

LvAnimePop::LvAnimePop() : uikit::HomePop(kFrames) {
    name = "lvAnime_pop";
    // The layer's colour is opaque; the dimming comes from the alpha that showFrame sets, at most
    // 0.7.
    auto dim = dimLayer(0xFF201A2A);
    dim_ = add(std::move(dim));

    auto content = std::make_shared<engine::Sprite>();
    content->mouseEnabled = false;
    content_ = content.get();
    addChild(content);

    auto rays = std::make_shared<engine::Sprite>();
    auto rayPic = raysArt();
    // The picture is centred on the sprite's origin, so the turning and scaling in showFrame
    // happen about the middle of the rays.
    rays->addChild(bitmap(rayPic, -rayPic->width / 2.0, -rayPic->height / 2.0));
    rays->x = kCx;
    rays->y = kGround - 150;
    rays_ = content_->add(std::move(rays));

    auto shadow = shadowArt();
    shadow_ = content_->add(bitmap(shadow, 0, 0));

    // Two nested origins let a jumper squash and spin about different points. The picture is
    // shifted so the creature's middle lies on the body's origin, then the body is raised by the
    // distance from middle to feet, which puts the soles exactly on the origin of feet.
    auto makeJumper = [&](Jumper& j, int no, int scale, double x) {
        auto feet = std::make_shared<engine::Sprite>();
        auto body = std::make_shared<engine::Sprite>();
        auto pic = bitmap(pibuPicture(no, PibuLook::Normal, 0, scale));
        pic->x = -content::art::kPibuDesign / 2.0 * scale;
        pic->y = -kPibuMiddle * scale;
        body->y = -(kPibuFeet - kPibuMiddle) * scale;
        j.pic = body->add(std::move(pic));
        j.body = feet->add(std::move(body));
        feet->x = x;
        feet->y = kGround;
        j.feet = content_->add(std::move(feet));
        // pose() needs the number to fetch the right creature's picture for each look.
        j.no = no;
    };
    makeJumper(friends_[0], 1, kFriendScale, kCx - 200);
    makeJumper(friends_[1], 2, kFriendScale, kCx + 200);
    makeJumper(hero_, 0, kScale, kCx);

    for (int i = 0; i < kSparkles; ++i) {
        uint32_t col = i % 3 == 0 ? pal::kWhite : (i % 3 == 1 ? pal::kYellow : pal::kPinkPale);
        auto s = bitmap(sparkleArt(30, col));
        sparkles_[size_t(i)] = content_->add(std::move(s));
    }
    for (int i = 0; i < kRain; ++i)
        rain_[size_t(i)] = content_->add(bitmap(i % 3 == 0 ? content::art::kusaBD2() : content::art::kusaBD1()));

    auto banner = std::make_shared<engine::Sprite>();
    auto art = bannerArt();
    banner->addChild(bitmap(art, -art->width / 2.0, -art->height / 2.0));
    banner->x = kCx;
    banner->y = 190;
    banner_ = content_->add(std::move(banner));

    engine::TextStyle st = style(46, pal::kWhite, engine::TextAlign::Center, true);
    st.outline = pal::kPinkDark;
    st.outlineWidth = 4;
    sub_ = addText(*content_, "sub", "レベルアップ！", st, 0, kSubY, 640, 70);

    // Parks the clip on frame 1; _open has to start at frame 2 to get past this stop.
    addFrameScript(1, [this] { stop(); });
    addFrameScript(kCallbackFrame, [this] {
        if (parentMC) parentMC->closeLvAnimePop();
    });
    // Must stay last: showFrame uses the member pointers without null checks. It puts the new clip
    // into its resting pose, with everything hidden or transparent.
    showFrame(1);
}

// PIBU_NUM counts the hero too, hence the minus one: 1 gives no friends, 3 or more gives two. The
// count is set before playing starts because showFrame reads it.
void LvAnimePop::_open() {
    // Friends who have already come to the lawn hop along.
    friendCount_ = parentMC ? std::clamp(parentMC->PIBU_NUM - 1, 0, 2) : 0;
    visible = true;
    gotoAndPlay(2);
}

// Hides the clip without touching the timeline. A later _open jumps to frame 2 wherever the clip
// stood.
void LvAnimePop::_close() { visible = false; }

// Height is measured upwards from the ground. Scaling acts on feet, so a squashed creature keeps
// its soles in place, while spin acts on body and turns it about its middle.
void LvAnimePop::pose(Jumper& j, double height, double sx, double sy, double spin, PibuLook look, int frame) {
    j.feet->y = kGround - height;
    j.feet->scaleX = sx;
    j.feet->scaleY = sy;
    j.body->rotation = spin;
    // The scale is chosen by address, so the hero must be passed as hero_ itself; a copy would get
    // the friends' smaller picture.
    j.pic->setImage(pibuPicture(j.no, look, frame, &j == &hero_ ? kScale : kFriendScale));
}

void LvAnimePop::showFrame(int frame) {
    engine::MovieClip::showFrame(frame);
    const bool resting = frame <= 1;
    // On frame 1 this is -1, which is why the parts below test resting as well as the time.
    const double t = frame - 2;  // 0 … 112 while it plays

    // The dim backdrop and the fade at the end.
    double dim = resting ? 0 : 0.7 * std::min({1.0, (t + 1) / 8, (112 - t) / 12 + 0.0});
    // The backdrop rises over eight frames, holds 0.7 from t = 7 to t = 100, then falls: t = 106
    // gives 0.35 and t = 112 gives 0.
    dim_->alpha = std::max(0.0, dim);
    // The fade starts at t = 100, the moment the hero's last bounce ends.
    content_->alpha = resting ? 0 : clamp01((112 - t) / 12);

    // Rays.
    rays_->scaleX = rays_->scaleY = resting ? 0 : easeOutBack(t / 12);
    rays_->rotation = t * 1.5;
    rays_->alpha = clamp01((t - 4) / 10) * 0.9;

    // The hero.
    double h = 0, sx = 1, sy = 1, spin = 0;
    PibuLook look = PibuLook::Normal;
    int pf = int(t / 4) % 2;
    // The phases are tested in time order, each branch relying on the earlier ones having failed.
    // Heights meet at the seams, so moving one limit means adjusting its neighbours.
    if (t < 8) {  // pops up
        sx = sy = easeOutBack(t / 8);
    } else if (t < 16) {  // crouches
        double k = (t - 8) / 8;
        sy = 1 - 0.25 * k;
        sx = 1 + 0.18 * k;
        look = PibuLook::Tapped;
    } else if (t < 36) {  // leaps, and turns a somersault on the way up
        double k = (t - 16) / 20;
        // Fast at first, then slowing: halfway, at t = 26, the hero is already at 175 of 200.
        h = kLeap * easeOutCubic(k);
        sy = 1.25 - 0.25 * k;
        sx = 0.85 + 0.15 * k;
        // The turn runs from t = 20 to t = 34, with 180 degrees at t = 27. It ends on a full 360,
        // so the next phase can go back to spin 0 without a visible jump.
        spin = 360 * easeInOut((t - 20) / 14);
        look = PibuLook::Tapped;
    } else if (t < 44) {  // floats at the top
        // Half a sine wave on top of the leap height, peaking at 206 at t = 40 and returning to
        // 200 where the fall begins.
        h = kLeap + 6 * std::sin((t - 36) / 8 * M_PI);
        look = PibuLook::TappedAgain;
    } else if (t < 56) {  // falls
        double k = (t - 44) / 12;
        // Squaring k makes the fall speed up: at t = 50 the hero is still at 150, and at t = 56 it
        // is down.
        h = kLeap * (1 - k * k);
        sy = 1 + 0.1 * k;
        sx = 1 - 0.05 * k;
        look = PibuLook::Tapped;
    } else if (t < 64) {  // lands with a squash
        double a = std::sin((t - 56) / 8 * M_PI) * 0.3;
        sy = 1 - a;
        sx = 1 + a * 0.8;
        look = PibuLook::TappedAgain;
    } else if (t < 100) {  // bounces for joy
        // Each bounce takes 18 frames, so exactly two fit before t = 100 and the hero is back on
        // the ground when the next phase starts. The squash covers the first three frames of a
        // bounce.
        double p = std::fmod(t - 64, 18) / 18;
        h = 44 * std::sin(p * M_PI);
        double squash = p < 0.12 ? 0.12 - p : 0;
        sy = 1 - squash;
        sx = 1 + squash;
        look = PibuLook::TappedAgain;
    } else {
        look = PibuLook::Normal;
    }
    pose(hero_, h, sx, sy, spin, look, pf);
    hero_.feet->visible = !resting;

    // The shadow shrinks as the hero rises.
    double shrink = 1 - 0.6 * clamp01(h / kLeap);
    // The scale goes from 1 on the ground to 0.4 at full height; the clamp ignores the extra few
    // points of the float.
    shadow_->scaleX = shrink;
    shadow_->scaleY = shrink;
    // The bitmap scales from its top-left corner, so its position is worked out again to keep the
    // shadow centred under the hero.
    shadow_->x = kCx - shadowArt()->width / 2.0 * shrink;
    shadow_->y = kGround - shadowArt()->height / 2.0 * shrink;
    shadow_->visible = !resting;

    // Friends hop along, a beat apart.
    for (int i = 0; i < 2; ++i) {
        Jumper& f = friends_[size_t(i)];
        bool shown = !resting && i < friendCount_ && t >= 10;
        f.feet->visible = shown;
        if (!shown) continue;
        // A hop lasts 14 frames and the second friend is 7 ahead, so one is at the top while the
        // other touches the ground.
        double p = std::fmod(t - 10 + i * 7, 14) / 14;
        double pop = easeOutBack((t - 10) / 8);
        pose(f, 30 * std::sin(p * M_PI), pop, pop, 0, PibuLook::TappedAgain, int(t / 5) % 2);
        // Has to follow pose(), which has just written a positive scaleX. The art faces left, so
        // the flip turns this friend to the right.
        if (i == 0) f.feet->scaleX = -pop;  // the left one faces the hero
    }

    // Sparkles: a burst around the leap, another along the ground at the landing.
    const auto& sparks = sparkTable();
    for (int i = 0; i < kSparkles; ++i) {
        engine::Bitmap* s = sparkles_[size_t(i)];
        const Spark& sp = sparks[size_t(i)];
        // The first twelve sparks live from t = 26 to 60, the other six from t = 56 to 80.
        const double t0 = i < 12 ? 26 : 56;
        const double life = i < 12 ? 34 : 24;
        double k = (t - t0) / life;
        if (resting || k < 0 || k >= 1) {
            s->visible = false;
            continue;
        }
        s->visible = true;
        // The first burst is centred on the middle of the hero's body at the top of the leap, not
        // on its feet.
        double ox = kCx, oy = i < 12 ? kGround - kLeap - (kPibuFeet - kPibuMiddle) * kScale : kGround - 20;
        double d = sp.reach * easeOutCubic(k);
        // Size swings between 70 and 100 percent; adding i shifts the phase so the sparks don't
        // pulse together.
        double twinkle = sp.size * (0.7 + 0.3 * std::fabs(std::sin(t * 0.6 + i)));
        double sz = s->image()->width * twinkle;
        s->scaleX = s->scaleY = twinkle;
        s->x = ox + std::cos(sp.angle) * d - sz / 2;
        s->y = oy + std::sin(sp.angle) * d - sz / 2;
        s->alpha = 1 - k * k;
    }

    // ｗ rain down once the hero has landed.
    for (int i = 0; i < kRain; ++i) {
        engine::Bitmap* r = rain_[size_t(i)];
        // Start times step by five and wrap: piece 7 starts at 85, piece 8 at 50 again.
        double start = 50 + (i * 5) % 40;
        double k = t - start;
        if (resting || k < 0) {
            r->visible = false;
            continue;
        }
        r->visible = true;
        // The multiplication scatters the columns between 30 and 589: i = 3 gives 477, i = 4 wraps
        // to 66. The sine adds a sway of 10 points either way.
        r->x = 30 + (i * 149) % 560 + 10 * std::sin(k * 0.2 + i);
        r->y = -40 + k * (12 + i % 4);
    }

    // The banner slams in, then bobs; the Japanese line slides up under it.
    if (resting || t < 26) {
        banner_->visible = false;
    } else {
        banner_->visible = true;
        double k = (t - 26) / 12;
        // Shrinks from three times full size; the overshoot takes it down to about 0.8 before it
        // settles at 1. The bob starts from sin(0) at t = 38, so the two motions join smoothly.
        double s = k < 1 ? 3 - 2 * easeOutBack(k) : 1 + 0.03 * std::sin((t - 38) * 0.35);
        banner_->scaleX = banner_->scaleY = s;
        banner_->alpha = clamp01(k * 3);
    }
    double sk = clamp01((t - 36) / 10);
    sub_->visible = !resting && t >= 36;
    sub_->alpha = sk;
    // Starts 24 points low and reaches its place at t = 46.
    sub_->y = kSubY + 24 * (1 - easeOutCubic(sk));
}
