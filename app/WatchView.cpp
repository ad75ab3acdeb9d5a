/*
 * Draws the viewer's overlay on a watched battle and turns keys and pointer events into actions
 * for the caller. One sprite tree is built in the constructor and moved from stage to stage:
 * show() names the battle, attach() lays the tree out, update() refreshes the texts, and the marks
 * are worked out from the replay's inputs at each draw. Buttons go through key(), so both ways of
 * control share one path. Pause and speed are kept here, while stepping and seeking are left to
 * the caller.
 */
#include "app/WatchView.h"

#include <algorithm>
#include <cmath>

#include "app/GameSession.h"
#include "engine/Canvas.h"
#include "game/dungeon/GameScene2.h"
#include "game/shell/Main.h"

WatchBattle::WatchBattle(const BattleReplay& battle, save::Record values, const Options& o)
    : b(battle), record(std::move(values)) {
    run = battleRun(o, b);
    run.mute = false;  // the viewer's --mute silences the viewer, not the record
}

// Null before the runner has a game, before the game has its main object, and while another scene
// is current, so callers check it; frame() turns it into 0.
GameScene2* WatchBattle::scene() const {
    GameSession* g = steps ? steps->game() : nullptr;
    Main* m = g ? g->main() : nullptr;
    return m && m->nowSceneNo == 3 ? m->gameScene2 : nullptr;
}

int64_t WatchBattle::frame() const {
    GameScene2* s = scene();
    return s ? s->battleFrame() : 0;
}

namespace {

constexpr uint32_t kRingColor = 0xFFFFFFFF;
constexpr uint32_t kFlashColor = 0xFFFFDD33;
constexpr uint32_t kTrackColor = 0xC0202030;
constexpr uint32_t kDoneColor = 0xFFFFCC33;
constexpr uint32_t kKnobColor = 0xFFFFFFFF;
constexpr uint32_t kDifferColor = 0xFFFF6655;
constexpr uint32_t kBandColor = 0xA0000000;

// The names follow the order of kWatchSpeeds, and the index is clamped as in speed(), so the text
// and the real speed agree.
const char* speedName(int i) {
    static const char* names[] = {"1/4x", "1/2x", "1x", "2x", "4x", "8x"};
    return names[std::clamp(i, 0, 5)];
}

bool isTouch(BattleInput::Kind k) {
    return k == BattleInput::Kind::Down || k == BattleInput::Kind::Move || k == BattleInput::Kind::Up;
}

}  // namespace

// The rings, the flash and the bar, drawn as rectangles through the canvas the game
// draws with.
class WatchView::Marks : public engine::DisplayObject {
public:
    explicit Marks(WatchView& v) : v_(v) { mouseEnabled = false; }
    void draw(engine::Canvas& c, const engine::Matrix& world, float alpha) override {
        const WatchBattle* wb = v_.battle_;
        if (!wb) return;
        // A band behind the info line (and the note under it) keeps them readable.
        const engine::Rect& v = v_.visible_;
        c.fillRect({v.x, v.y, v.width, v_.note_.empty() ? 32.0 : 58.0}, world, kBandColor, alpha);
        const BattleReplay& b = wb->b;
        // The binary search below needs inputs sorted by frame; those of this very frame are
        // included.
        const int64_t f = wb->frame();
        // The inputs that arrived by this frame, newest first.
        auto end = std::upper_bound(b.inputs.begin(), b.inputs.end(), f,
                                    [](int64_t frame, const BattleInput& e) { return frame < e.frame; });
        int rings = 0;
        bool flashed = false;
        for (auto it = end; it != b.inputs.begin();) {
            --it;
            const int64_t age = f - it->frame;
            // Going back, ages only grow, so the first input too old ends the walk: at frame 100,
            // inputs of frames 89 to 100 count and one of frame 88 stops it. The flash relies on
            // this too, so kFlashFrames must not exceed kFadeFrames.
            if (age >= kFadeFrames) break;
            // The six newest touches get rings. A press grows from radius 30 to 52 over its twelve
            // frames, a move or release from 18 to 29; at age 3 a ring keeps three quarters of its
            // opacity.
            if (isTouch(it->kind) && rings < 6) {
                ++rings;
                const float a = alpha * float(1.0 - double(age) / kFadeFrames);
                ring(c, world, it->x, it->y, it->kind == BattleInput::Kind::Down ? 30 + 2.0 * age : 18 + age, a);
            } else if (!flashed && it->kind == BattleInput::Kind::KeyDown && age < kFlashFrames &&
                       (it->key == "W" || it->key == "w")) {
                flashed = true;
                flash(c, world, alpha * float(1.0 - double(age) / kFlashFrames));
            }
        }
        for (int i = 0; i < kButtons; ++i) {
            const engine::Rect b = v_.buttonRect(i);
            c.fillRect(b, world, kTrackColor, alpha * 0.8f);
            c.fillRect({b.x, b.y + b.height - 2, b.width, 2}, world, kDoneColor, alpha);
        }
        const engine::Rect r = v_.barRect();
        c.fillRect(r, world, kTrackColor, alpha * 0.9f);
        // At least 1, so an end frame of 0 does not divide by zero.
        const int64_t end_ = std::max<int64_t>(1, b.endFrame);
        // During a drag the knob follows the pointer's frame, since the battle may still be on its
        // way there.
        const int64_t at = v_.dragging_ ? v_.target_ : f;
        // On a bar 592 wide, frame 150 of 600 fills 148.
        const double done = r.width * std::clamp(double(at) / double(end_), 0.0, 1.0);
        c.fillRect({r.x, r.y, done, r.height}, world, kDoneColor, alpha);
        c.fillRect({r.x + done - 3, r.y - 6, 6, r.height + 12}, world, kKnobColor, alpha);
    }

private:
    // A ring of radius r around (x, y): short strokes around the circle.
    static void ring(engine::Canvas& c, const engine::Matrix& m, double x, double y, double r, float a) {
        constexpr int kStrokes = 24;
        constexpr double kPi = 3.14159265358979323846;
        for (int i = 0; i < kStrokes; ++i) {
            const double t = 2 * kPi * i / kStrokes;
            c.fillRect({x + r * std::cos(t) - 2, y + r * std::sin(t) - 2, 4, 4}, m, kRingColor, a);
        }
    }
    void flash(engine::Canvas& c, const engine::Matrix& m, float a) const {
        const engine::Rect& v = v_.visible_;
        constexpr double w = 10;
        c.fillRect({v.x, v.y, v.width, w}, m, kFlashColor, a);
        c.fillRect({v.x, v.y + v.height - w, v.width, w}, m, kFlashColor, a);
        // The side strips leave out the corners that the top and bottom strips cover, or a fading
        // flash would be denser there.
        c.fillRect({v.x, v.y + w, w, v.height - 2 * w}, m, kFlashColor, a);
        c.fillRect({v.x + v.width - w, v.y + w, w, v.height - 2 * w}, m, kFlashColor, a);
    }
    WatchView& v_;
};

WatchView::WatchView(bool hitboxes, bool paused) : paused_(paused), hitboxes_(hitboxes), speed_(kWatchNormalSpeed) {
    root_ = std::make_shared<engine::Sprite>();
    root_->name = "watch_overlay";
    root_->mouseEnabled = false;
    root_->mouseChildren = false;
    // The marks go in first so that the band, the bar and the button plates lie behind the texts
    // added after them.
    marks_ = std::make_shared<Marks>(*this);
    root_->addChild(marks_);
    engine::TextStyle st{18, 0xFFFFFFFF, true, engine::TextAlign::Left, 0, 0xFF000000, 2};
    infoText_ = std::make_shared<engine::TextField>("", st, 620, 30);
    root_->addChild(infoText_);
    st.color = kDifferColor;
    noteText_ = std::make_shared<engine::TextField>("", st, 620, 30);
    root_->addChild(noteText_);
    engine::TextStyle bs{20, 0xFFFFFFFF, true, engine::TextAlign::Center, 0, 0xFF000000, 2};
    // The order matches the keys in buttonKey(), and update() relabels index 2 as the play button,
    // so these places change together.
    static const char* labels[kButtons] = {"|<", "-", "II", ">|", "+", "N", "F3"};
    for (int i = 0; i < kButtons; ++i) {
        buttonText_[i] = std::make_shared<engine::TextField>(labels[i], bs, 60, 30);
        root_->addChild(buttonText_[i]);
    }
}

const char* WatchView::buttonKey(int i) {
    static const char* keys[kButtons] = {"Home", "Down", "Space", "Right", "Up", "N", "F3"};
    return i >= 0 && i < kButtons ? keys[i] : "";
}

engine::Rect WatchView::buttonRect(int i) const {
    const engine::Rect bar = barRect();
    // In an area 640 wide the bar is 592 wide, which leaves seven buttons of about 77.7 with six
    // gaps of 8.
    const double gap = 8, w = (bar.width - gap * (kButtons - 1)) / kButtons;
    return {bar.x + i * (w + gap), bar.y - 64, w, 44};
}

WatchView::~WatchView() { detach(); }

void WatchView::show(const WatchBattle* battle, size_t n, size_t count) {
    battle_ = battle;
    n_ = n;
    count_ = count;
}

void WatchView::attach(engine::Stage& stage, const engine::Rect& visible) {
    detach();
    stage_ = &stage;
    // Set before the layout below, because buttonRect() and barRect() are derived from it.
    visible_ = visible;
    infoText_->x = visible.x + 10;
    infoText_->y = visible.y + 5;
    infoText_->setBox(visible.width - 20, 30);
    noteText_->x = visible.x + 10;
    noteText_->y = visible.y + 31;
    noteText_->setBox(visible.width - 20, 30);
    for (int i = 0; i < kButtons; ++i) {
        const engine::Rect b = buttonRect(i);
        buttonText_[i]->x = b.x;
        buttonText_[i]->y = b.y + 10;
        buttonText_[i]->setBox(b.width, 30);
    }
    stage.root().addChild(root_);
    update();
}

void WatchView::detach() {
    if (stage_) stage_->root().removeChild(root_.get());
    // Makes a second call do nothing; the player's close(), attach() and the destructor may each
    // come here for the same stage.
    stage_ = nullptr;
}

engine::Rect WatchView::barRect() const {
    return {visible_.x + 24, visible_.y + visible_.height - 30, visible_.width - 48, kBarHeight};
}

int64_t WatchView::frameAt(double x) const {
    const engine::Rect r = barRect();
    const int64_t end = battle_ ? battle_->b.endFrame : 0;
    // Points beyond the bar are clamped, so a drag may leave it. On a bar from 24 to 616, x 320 is
    // halfway and gives frame 300 of 600. The left end gives 0, which WatchPlayer::seekTo raises
    // to 1.
    const double t = std::clamp((x - r.x) / std::max(1.0, r.width), 0.0, 1.0);
    return std::llround(t * double(end));
}

double WatchView::speed() const { return kWatchSpeeds[std::clamp(speed_, 0, 5)]; }

void WatchView::update() {
    if (quiet || !battle_) return;
    const GameScene2* s = battle_->scene();
    const BattleReplay& b = battle_->b;
    std::string line = "stage " + std::to_string(b.stage) + " creature " + std::to_string(b.creature) + " frame " +
                       std::to_string(battle_->frame()) + "/" + std::to_string(b.endFrame);
    if (s) line += " score " + std::to_string(s->score) + " HP " + std::to_string(s->hp) + "/" + std::to_string(s->hpMax);
    line += " " + std::string(speedName(speed_));
    if (paused_) line += " paused";
    if (count_ > 1) line += " battle " + std::to_string(n_ + 1) + "/" + std::to_string(count_);
    if (line != info_) {
        info_ = line;
        infoText_->setText(info_);
    }
    std::string note;
    if (battle_->verdict.result == ReplayVerdict::Result::Differs)
        note = "this replay was made by another version (frame " + std::to_string(battle_->verdict.frame) + ")";
    if (note != note_) {
        note_ = note;
        noteText_->setText(note_);
    }
    const char* play = paused_ ? ">" : "II";
    if (buttonText_[2]->text() != play) buttonText_[2]->setText(play);
}

WatchView::Action WatchView::key(const std::string& name, bool repeat) {
    Action a = Action::None;
    // Auto-repeat is dropped except for Escape and Right, so holding Right steps a paused battle
    // on, while holding Space does not flip the pause back and forth.
    if (name == "Escape") a = Action::Quit;
    else if (repeat && name != "Right") a = Action::None;
    else if (name == "Space") paused_ = !paused_;
    else if (name == "Right") a = paused_ ? Action::Step : Action::None;
    else if (name == "Up") speed_ = std::min(speed_ + 1, 5);
    else if (name == "Down") speed_ = std::max(speed_ - 1, 0);
    else if (name == "Home") a = Action::Start;
    else if (name == "F3") {
        // The caller has to toggle the battle as well: WatchPlayer::seekTo compares this flag with
        // the options when it opens a battle again.
        hitboxes_ = !hitboxes_;
        a = Action::Hitboxes;
    } else if (name == "N" || name == "n") {
        a = n_ + 1 < count_ ? Action::Next : Action::None;
    }
    update();
    return a;
}

WatchView::Action WatchView::pointer(int what, double x, double y) {
    const engine::Rect r = barRect();
    // Buttons are tested before the bar because its reach overlaps them: in a 640 by 960 area they
    // span y 866 to 910 and the bar takes presses from 906. A button press starts no drag, so
    // moves after it are ignored.
    if (what == 0 && !dragging_)
        for (int i = 0; i < kButtons; ++i)
            if (buttonRect(i).contains(x, y)) return key(buttonKey(i), false);
    if (what == 0) {
        if (y < r.y - 24 || y > r.y + r.height + 24 || x < r.x - 12 || x > r.x + r.width + 12) return Action::None;
        dragging_ = true;
        target_ = frameAt(x);
        return Action::Seek;
    }
    if (!dragging_) return Action::None;
    // Once a drag has begun, moves count anywhere on the stage, and the release sets a last target
    // before the drag ends.
    target_ = frameAt(x);
    if (what == 2) dragging_ = false;
    return Action::Seek;
}
