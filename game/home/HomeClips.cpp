/*
 * Builds the display objects of the home desktop in code, partly as plain clips from factory
 * functions and partly as MovieClip subclasses. Frame numbers carry most of the state: the
 * subclasses override showFrame, let the base switch the frame, and then work out pictures,
 * positions and alphas from that number. Callers therefore drive them with gotoAndStop and
 * gotoAndPlay instead of setting looks directly. Raw pointers kept as members refer to children
 * that were handed to the display list. Pictures are drawn in design pixels and scaled by kPx,
 * while positions are in stage points.
 */
#include "game/home/HomeClips.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "content/art/DesktopIcons.h"
#include "content/art/DungeonDive.h"
#include "content/art/HomeMarks.h"
#include "content/art/Palette.h"
#include "content/art/Pibu.h"
#include "content/art/Taskbar.h"
#include "content/art/Wallpapers.h"
#include "engine/TextField.h"

namespace homeclips {
namespace pal = content::palette;
namespace art = content::art;

namespace {

std::shared_ptr<engine::Bitmap> bitmapAt(engine::ImageRef img, double x, double y, double scale = kPx) {
    auto b = std::make_shared<engine::Bitmap>(std::move(img));
    b->x = x;
    b->y = y;
    b->scaleX = b->scaleY = scale;
    return b;
}

}  // namespace

// ---- the wallpaper and the lawn ----

std::shared_ptr<engine::MovieClip> makeKabegami(double x, double y, int w, int h) {
    auto clip = std::make_shared<engine::MovieClip>(art::kWallpaperCount);
    clip->name = "kabegami_mc";
    // the wallpaper answers for touches nothing else takes, so moves and releases over
    // the lawn still reach the scene
    clip->mouseChildren = false;
    // Rounds up so the picture covers the whole rectangle: a width of 641 points gives 321 design
    // pixels, or 642 points, where plain division would leave a one-point strip bare.
    const int dw = (w + kPx - 1) / kPx, dh = (h + kPx - 1) / kPx;
    for (int i = 1; i <= art::kWallpaperCount; ++i)
        clip->showOnFrames(clip->add(bitmapAt(art::wallpaperArt(i, dw, dh), x, y)), i, i);
    return clip;
}

std::shared_ptr<engine::DisplayObject> makeLawn() {
    auto b = bitmapAt(art::lawnArt(), art::kLawnX, art::kLawnY);
    b->name = "haikei";
    b->mouseEnabled = false;
    return b;
}

// ---- the w-key ----

namespace {

// The cap's look depends on two independent states: pressed, which is its own frame, and fever,
// which WKey pushes in. Both go through refresh(), so changing one keeps the other.
class WKeyCap : public engine::MovieClip {
public:
    WKeyCap() : engine::MovieClip(2) {
        name = "_in";
        auto pic = bitmapAt(art::wKeyCapArt(false, false), 0, 0);
        pic->mouseEnabled = true;
        pic_ = add(pic);
    }
    void setFever(bool f) {
        fever_ = f;
        refresh();
    }

protected:
    void showFrame(int frame) override {
        // The base goes first because refresh() reads the frame back through currentFrame().
        engine::MovieClip::showFrame(frame);
        refresh();
    }

private:
    void refresh() { pic_->setImage(art::wKeyCapArt(fever_, currentFrame() == 2)); }
    engine::Bitmap* pic_;
    bool fever_ = false;
};

}  // namespace

WKey::WKey() : engine::MovieClip(2) {
    name = "wkey";
    in_ = add(std::make_shared<WKeyCap>());
}

// Passes the key's frame on as the fever flag and leaves the cap's own frame alone, so a cap that
// is held down stays down when fever starts. The cast relies on in_ being set only in the
// constructor, to a WKeyCap.
void WKey::showFrame(int frame) {
    engine::MovieClip::showFrame(frame);
    static_cast<WKeyCap*>(in_)->setFever(frame == 2);
}

// ---- taskbar buttons and desktop icons ----

namespace {

// A desktop icon: its picture over a label, in a column kIconW points wide.
std::shared_ptr<engine::MovieClip> desktopIcon(const char* name, engine::ImageRef picture, const char* label) {
    auto clip = std::make_shared<engine::MovieClip>();
    clip->name = name;
    // Both sizes are read before std::move gives the picture away below. A picture 24 design
    // pixels wide is 48 points, so it starts at (70 - 48) / 2 = 11.
    const double iconW = picture->width * kPx, colW = layout::kIconW;
    const double iconH = picture->height * kPx;
    clip->add(bitmapAt(std::move(picture), (colW - iconW) / 2, 0));
    engine::TextStyle st{15, pal::kWhite, true, engine::TextAlign::Center, 0, pal::kInk, 3};
    auto text = std::make_shared<engine::TextField>(label, st, colW);
    text->name = "label";
    text->y = iconH + 1;
    text->mouseEnabled = false;
    clip->add(text);
    // the whole column takes the touch, label included
    auto hit = std::make_shared<HitArea>(engine::Rect{0, 0, colW, iconH + 24.0});
    hit->name = "hit";
    clip->add(hit);
    return clip;
}

// A taskbar button: frame 1 shows face(false), frame 2 face(true).
std::shared_ptr<engine::MovieClip> taskbarButton(const char* name, engine::ImageRef (*face)(bool)) {
    auto clip = std::make_shared<engine::MovieClip>(2);
    clip->name = name;
    clip->showOnFrames(clip->add(bitmapAt(face(false), 0, 0)), 1, 1);
    clip->showOnFrames(clip->add(bitmapAt(face(true), 0, 0)), 2, 2);
    return clip;
}

}  // namespace

std::shared_ptr<engine::MovieClip> makeStartBtn() { return taskbarButton("start_btn", art::startButtonArt); }
std::shared_ptr<engine::MovieClip> makeSoundBtn() { return taskbarButton("sound_btn", art::soundButtonArt); }

std::shared_ptr<engine::MovieClip> makeMailIcon() { return desktopIcon("tap0", art::mailIconArt(), "メール"); }
std::shared_ptr<engine::MovieClip> makeZukanIcon() { return desktopIcon("tap1", art::zukanIconArt(), "ずかん"); }
std::shared_ptr<engine::MovieClip> makeOsusumeIcon() {
    return desktopIcon("osusume_btn", art::osusumeIconArt(), "おすすめ");
}

// ---- the touch marker ----

TouchMarker::TouchMarker() : engine::MovieClip(2 + kLingerFrames + kFadeFrames) {
    name = "cursor_mc";
    mouseEnabled = false;
    mouseChildren = false;
    // Shifting the ring by half its size puts its middle on the clip's origin, so x and y can take
    // the touch point unchanged.
    const double half = art::kTouchMarkerSize * kPx / 2.0;
    add(bitmapAt(art::touchMarkerArt(), -half, -half));
    // The last frame, 14, sends the clip back to hidden frame 1 and stops it there; otherwise
    // playback would loop round and show the marker again.
    addFrameScript(totalFrames(), [this] { gotoAndStop(1); });
    // The base constructor cannot reach this class's showFrame, so the hidden state of frame 1 is
    // applied here.
    showFrame(1);
}

void TouchMarker::fingerDown(engine::Point at) {
    x = at.x;
    y = at.y;
    held_ = true;
    gotoAndStop(2);
}

// Each move restarts from frame 2, so the marker stays fully opaque as long as moves keep coming
// and fades only after the last one.
void TouchMarker::fingerMove(engine::Point at) {
    x = at.x;
    y = at.y;
    if (held_) gotoAndStop(2);
    else gotoAndPlay(2);  // a pointer moving with no finger down: shown for a moment
}

// A lift without a matching press is ignored, so it cannot make the marker flash up at an old
// position.
void TouchMarker::fingerUp() {
    if (!held_) return;
    held_ = false;
    gotoAndPlay(2);
}

void TouchMarker::showFrame(int frame) {
    engine::MovieClip::showFrame(frame);
    visible = frame >= 2 && frame < totalFrames();
    // Frames 2 to 7 are opaque. Frame 8 gives fading 0 and alpha 1 - 1/7, about 0.86; frame 13
    // gives 1 - 6/7, about 0.14; frame 14 reaches 0 and is hidden as well.
    const int fading = frame - (2 + kLingerFrames);
    alpha = fading < 0 ? 1.0 : 1.0 - double(fading + 1) / (kFadeFrames + 1);
}

// ---- the loading sign ----

std::shared_ptr<engine::MovieClip> makeLoading(double x, double y, int w, int h) {
    constexpr int kDots = 8;
    class Loading : public engine::MovieClip {
    public:
        Loading() : engine::MovieClip(kDots) {}
        std::vector<engine::Bitmap*> dots;

    protected:
        void showFrame(int frame) override {
            engine::MovieClip::showFrame(frame);
            // Looping over dots.size() makes this harmless while the dots have not been added yet.
            for (int i = 0; i < int(dots.size()); ++i) {
                // Adding kDots keeps the left side of % from going negative. On frame 1 dot 0 has
                // age 0 and dot 7 has (0 - 7 + 8) % 8 = 1, so the tail runs behind the lit dot.
                int age = ((frame - 1) - i + kDots) % kDots;  // 0: the lit dot, then its tail
                // Ages 1 and 2 give 0.5 and 0.3; older dots rest at 0.2.
                dots[i]->alpha = age == 0 ? 1.0 : age < 3 ? 0.7 - age * 0.2 : 0.2;
            }
        }
    };
    auto clip = std::make_shared<Loading>();
    clip->name = "loading";
    clip->mouseEnabled = false;
    clip->mouseChildren = false;
    clip->add(engine::Shape::rect(w, h, 0xAA201A2A, x, y));
    const double cx = 320, cy = 470;
    for (int i = 0; i < kDots; ++i) {
        // Subtracting a quarter turn puts dot 0 at the top. As y grows downwards, rising i runs
        // clockwise: dot 2 has angle 0 and lies to the right.
        double a = i * 2 * M_PI / kDots - M_PI / 2;
        clip->dots.push_back(clip->add(bitmapAt(art::loadingDotArt(), cx + std::cos(a) * 34 - 7, cy + std::sin(a) * 34 - 7)));
    }
    const engine::ImageRef label = art::loadingLabelArt();
    clip->add(bitmapAt(label, cx - label->width * kPx / 2.0, cy + 52));
    // Playback starts once the dots are in place, so the first frame shown can already set their
    // alphas.
    clip->gotoAndPlay(1);
    return clip;
}

// ---- the way into the dungeon ----

namespace {
constexpr double kCentreX = 320, kCentreY = 480;

// Smooth step from 0 to 1, clamped at both ends, so callers may pass times before the start or
// after the end of a movement: -0.5 gives 0, 0.25 gives about 0.16, 2 gives 1.
double ease(double t) { return t < 0 ? 0 : t > 1 ? 1 : t * t * (3 - 2 * t); }

// A picture centred on its holder's origin.
std::shared_ptr<engine::Bitmap> centred(engine::ImageRef img) {
    const double w = img->width * kPx, h = img->height * kPx;
    return bitmapAt(std::move(img), -w / 2, -h / 2);
}
}  // namespace

// The order of the add calls is the stacking order, back to front: dim, portal, creature, iris,
// outside ink, spark, white. The closing iris thus covers the creature and portal, the spark still
// shows on top of the ink, and the white covers everything.
DanTimer::DanTimer(double x, double y, int w, int h) : engine::MovieClip(FRAME_GO), vx_(x), vy_(y), vw_(w), vh_(h) {
    name = "dan_timer";
    // While it plays (visible) it answers for every touch on the screen: the menus under
    // it, the w-key and the fever button stay out of reach until the scene changes.
    mouseEnabled = true;
    mouseChildren = false;
    dim_ = add(engine::Shape::rect(w, h, pal::kInk, x, y));
    auto portal = std::make_shared<engine::Sprite>();
    portal->x = kCentreX;
    portal->y = kCentreY;
    portal->add(centred(art::diveWellArt()));
    for (int i = 0; i < art::kDiveRings; ++i) {
        auto b = centred(art::diveRingArt(i));
        // Each ring gets a holder because its bitmap is offset to be centred; turning the holder
        // spins the ring about its middle instead of its corner. rings_ keeps the bitmaps, and
        // showFrame reaches the holders through parent().
        auto holder = std::make_shared<engine::Sprite>();
        holder->add(b);
        portal->add(holder);
        rings_.push_back(b.get());
    }
    portal_ = add(portal);
    auto chara = std::make_shared<engine::Sprite>();
    chara->x = kCentreX;
    chara->y = kCentreY;
    // Left empty here because charaNo may be set after construction; showFrame picks the picture
    // on each visible frame.
    auto pic = std::make_shared<engine::Bitmap>();
    charaPic_ = chara->add(pic);
    chara_ = add(chara);
    auto iris = std::make_shared<engine::Bitmap>();
    iris->scaleX = iris->scaleY = art::kDiveIrisPx;
    iris_ = add(iris);
    outside_ = add(std::make_shared<engine::Shape>());
    auto sparkHolder = std::make_shared<engine::Sprite>();
    sparkHolder->name = "spark";
    sparkHolder->x = kCentreX;
    sparkHolder->y = kCentreY;
    sparkHolder->add(centred(art::diveSparkArt()));
    spark_ = add(sparkHolder);
    white_ = add(engine::Shape::rect(w, h, pal::kWhite, x, y));
    // Stops before calling out, so the playhead is already at rest on FRAME_GO when onGo runs. An
    // empty onGo is skipped.
    addFrameScript(FRAME_GO, [this] {
        stop();
        if (onGo) onGo();
    });
    showFrame(1);
}

// Sets the whole scene from f and charaNo without relying on the previous frame, so any frame can
// be jumped to directly.
void DanTimer::showFrame(int f) {
    engine::MovieClip::showFrame(f);
    visible = f >= 2;
    // This return also guards the table below: frame 1 would read pop[-1].
    if (!visible) return;
    // the creature: pops in, hops, crouches, leaps and spins into the portal
    const double big = double(art::kPibuLargeScale) / art::kPibuScale;
    // The anchor is given for kPibuScale, so it is rescaled to the large picture. Placing the
    // picture at minus the anchor puts that point on the holder's origin, about which the creature
    // scales and spins.
    engine::Point anchor{art::pibuAnchor().x * big, art::pibuAnchor().y * big};
    art::PibuLook look = f < 14 ? art::PibuLook::Normal : f < 25 ? art::PibuLook::Tapped : art::PibuLook::TappedAgain;
    charaPic_->setImage(art::pibuLarge(charaNo, look, (f / 4) % 2));
    charaPic_->x = -anchor.x;
    charaPic_->y = -anchor.y;
    chara_->visible = f < 41;
    chara_->rotation = 0;
    chara_->y = kCentreY;
    // Scales for frames 2 to 5, overshooting to 1.15 before settling at 1.
    static const double pop[] = {0.3, 0.8, 1.15, 1.0};
    double sx = 1, sy = 1;
    if (f < 6) {
        sx = sy = pop[f - 2];
    } else if (f < 25) {
        // Each hop lasts 6 frames and rises 46 points: up from frame 6, highest at 9, down at 12,
        // and so on until the third landing at 24.
        chara_->y = kCentreY - std::abs(std::sin((f - 6) * M_PI / 6)) * 46;
    } else if (f < 28) {
        sx = 1.15;
        sy = 0.8;  // crouch
    } else {
        double t = (f - 28) / 12.0;  // 0 … 1 over the leap
        // The floor of 0.05 keeps the scale from reaching zero or turning negative once t passes
        // 1.
        sx = sy = std::max(0.05, 1 - t);
        chara_->rotation = (f - 28) * 40;
        // The arc takes only the first 1/1.6 of the leap. At frame 34, t is 0.5 and the creature
        // is about 41 points up; from frame 36 it is back at the centre, still shrinking.
        chara_->y = kCentreY - std::sin(std::min(1.0, t * 1.6) * M_PI) * 70;
    }
    chara_->scaleX = sx;
    chara_->scaleY = sy;
    // the portal opens in the middle as the creature leaves the ground
    portal_->visible = f >= 26 && f < 50;
    double grow = ease((f - 26) / 6.0);
    portal_->scaleX = portal_->scaleY = grow * (1 + 0.06 * std::sin(f * 0.9));
    for (size_t i = 0; i < rings_.size(); ++i) rings_[i]->parent()->rotation = (i % 2 ? -1 : 1) * f * (14 + 6 * i);
    // the dim and the iris closing on the centre
    dim_->alpha = 0.35 * ease((f - 2) / 10.0);
    const int irisPx = art::kDiveIrisPx, pad = art::kDiveIrisPad;
    // Half the diagonal reaches the corners of a rectangle centred on the stage, about 577 points
    // for 640 × 960; two iris pixels more keep the edge out of sight at the start.
    const double full = std::sqrt(double(vw_) * vw_ + double(vh_) * vh_) / 2 + irisPx * 2;
    // The radius shrinks in three stages that meet without a jump: from full to 170 by frame 28,
    // slowly to 130 by frame 40, then to 0 by frame 46.
    double r;
    if (f <= 28) r = full + (170 - full) * ease((f - 2) / 26.0);
    else if (f <= 40) r = 170 - 40 * ((f - 28) / 12.0);
    else r = std::max(0.0, 130 * (1 - ease((f - 40) / 6.0)));
    int rp = int(std::lround(r / irisPx));
    auto img = art::diveIrisArt(rp);
    iris_->visible = img != nullptr;
    if (img) {
        iris_->setImage(img);
        iris_->x = kCentreX - (rp + pad) * irisPx;
        iris_->y = kCentreY - (rp + pad) * irisPx;
    }
    // ink everywhere outside the iris square
    outside_->clear();
    // With no iris picture the hole has size 0, so the top and bottom strips meet at the centre
    // and ink fills the whole rectangle.
    const int half = img ? rp + pad : 0;
    const double l = kCentreX - half * irisPx, t = kCentreY - half * irisPx, s = 2.0 * half * irisPx;
    const double vr = vx_ + vw_, vb = vy_ + vh_;
    // The top and bottom strips span the full width and the side strips only the height of the
    // square, so they do not overlap. A strip is skipped where the square already reaches past the
    // edge.
    if (t > vy_) outside_->fillRect(vx_, vy_, vw_, t - vy_, pal::kInk);
    if (t + s < vb) outside_->fillRect(vx_, t + s, vw_, vb - (t + s), pal::kInk);
    if (l > vx_) outside_->fillRect(vx_, t, l - vx_, s, pal::kInk);
    if (l + s < vr) outside_->fillRect(l + s, t, vr - (l + s), s, pal::kInk);
    // a spark where the creature went in, then the white-out
    spark_->visible = f >= 44 && f < 58;
    double sp = ease((f - 44) / 8.0) * 9;
    // Grows to 9 times its size by frame 52; the floor avoids a zero scale on earlier frames.
    spark_->scaleX = spark_->scaleY = std::max(0.01, sp);
    spark_->rotation = f * 9;
    // The white starts after frame 47 and is opaque from 56, so the spark, which lies beneath it,
    // disappears at 58 unseen.
    white_->alpha = ease((f - 47) / 9.0);
    white_->visible = white_->alpha > 0;
}

}  // namespace homeclips
