#include "app/BattleTools.h"

#include <algorithm>

#include "app/GameSession.h"
#include "app/Numbers.h"
#include "app/Options.h"
#include "app/ReplayShelf.h"
#include "engine/Clock.h"
#include "engine/Runtime.h"
#include "game/dungeon/CharaField.h"
#include "game/dungeon/DungeonPops.h"
#include "game/dungeon/G2Haikei.h"
#include "game/dungeon/GameScene2.h"
#include "game/dungeon/HitboxOverlay.h"
#include "game/shell/Main.h"
#include "game/shell/StartScene.h"
#include "game/story/MangaPlayPop.h"

// The dungeon scene being watched, and its battle.
struct BattleTools::Watch {
    std::weak_ptr<engine::DisplayObject> alive;
    GameScene2* scene = nullptr;  // valid while `alive` has not expired
    std::weak_ptr<engine::DisplayObject> overlay;
    engine::ListenerToken beforeStep;
    uint64_t madeAt = 0;  // the stage's tick count when the scene was first seen
    enum class State { Before, Running, Over } state = State::Before;
    int64_t startTick = 0;
    bool seeded = false;
    // Recording: the battle so far, and its last frame step.
    BattleReplay rec;
    int64_t lastTick = 0, lastFrame = 0;
    uint64_t lastChecksum = 0;
    int64_t lastScore = 0;
    // Replaying.
    bool startPosted = false, mangaClosed = false;
    // Cursors into the replay's inputs and checks; they only move forward.
    size_t nextInput = 0, nextCheck = 0;
    // Last frame whose checksum agreed, 0 until one has; it narrows down where a replay parted
    // from its recording.
    int64_t lastMatch = 0;

    bool gone() const { return alive.expired(); }
};

namespace {
// The input watcher's tags: 1, an event to note; −1 − n, the replay's input n, to check.
constexpr int kNoted = 1;
int replayedTag(size_t n) { return -1 - static_cast<int>(n); }
}  // namespace

BattleTools::BattleTools(const Options& options, const BattleReplay* replay, ReplayVerdict* verdict)
    : o_(options),
      replay_(replay),
      watching_(replay && !options.watchPath.empty()),
      verdict_(verdict),
      hitboxesOn_(options.hitboxes) {}

// Defined here, where Watch is complete, because the unique_ptr to it cannot be destroyed in the
// header.
BattleTools::~BattleTools() = default;

bool BattleTools::recording() const { return !o_.recordPath.empty(); }

bool BattleTools::check(std::string& error) const {
    if (!o_.recordPath.empty() && !platform::sdl::checkOutputTarget(o_.recordPath, "replay", error)) return false;
    if (!o_.battleTracePath.empty() && !platform::sdl::checkOutputTarget(o_.battleTracePath, "battle trace", error))
        return false;
    return true;
}

bool BattleTools::open(std::string& error) {
    if (!check(error)) return false;
    if (!o_.recordPath.empty() && !platform::sdl::replaceFile(o_.recordPath, "replay", formatReplay({}), error))
        return false;
    if (!o_.battleTracePath.empty() && !trace_.open(o_.battleTracePath, "battle trace", error)) return false;
    return true;
}

void BattleTools::start(GameSession& host, engine::SteppedClock* clock) {
    host_ = &host;
    clock_ = clock;
    keyToken_ = host.runtime().stage().addKeyHandler([this](const engine::KeyEvent& e) {
        if (e.down && !e.repeat && e.name == "F3") setHitboxes(!hitboxesOn_);
    });
    host.runtime().stage().setInputWatcher([this](const engine::Stage::DeliveredInput& d) {
        if (d.tag < 0) {
            if (replay_ && size_t(-1 - d.tag) < replay_->inputs.size()) checkReplayedInput(replay_->inputs[size_t(-1 - d.tag)]);
            return;
        }
        if (d.tag != kNoted) return;
        using D = engine::Stage::DeliveredInput::Kind;
        using K = BattleInput::Kind;
        BattleInput e;
        e.kind = d.kind == D::Down ? K::Down : d.kind == D::Up ? K::Up : d.kind == D::Move ? K::Move
                 : d.kind == D::KeyDown                          ? K::KeyDown
                                                                 : K::KeyUp;
        e.x = d.x;
        e.y = d.y;
        if (e.kind == K::KeyDown || e.kind == K::KeyUp) e.key = d.key;
        e.repeat = d.repeat;
        noteInput(e);
    });
}

// ---- input ----

namespace {
BattleInput input(BattleInput::Kind kind, double x = 0, double y = 0) {
    BattleInput e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}
}  // namespace

void BattleTools::pointerDown(double x, double y) { send(input(BattleInput::Kind::Down, x, y)); }
void BattleTools::pointerUp(double x, double y) { send(input(BattleInput::Kind::Up, x, y)); }
void BattleTools::pointerMove(double x, double y) { send(input(BattleInput::Kind::Move, x, y)); }

void BattleTools::keyDown(const std::string& name, bool repeat) {
    BattleInput e = input(BattleInput::Kind::KeyDown);
    e.key = name;
    e.repeat = repeat;
    send(e);
}

void BattleTools::keyUp(const std::string& name) {
    BattleInput e = input(BattleInput::Kind::KeyUp);
    e.key = name;
    send(e);
}

void BattleTools::lifecycle(engine::AppEvent event) {
    send(input(event == engine::AppEvent::Deactivate ? BattleInput::Kind::Deactivate : BattleInput::Kind::Activate));
}

void BattleTools::clockJump(int64_t ms) {
    BattleInput e = input(BattleInput::Kind::Clock);
    e.ms = ms;
    send(e);
}

// An event is noted (or, replayed, checked) as the stage receives it: pointer and key
// events carry a tag the stage's input watcher hands back on delivery, a lifecycle event
// has its note posted just ahead of it. Nothing of it is copied to the heap. A clock jump
// happens between ticks, so at once.
void BattleTools::send(const BattleInput& e, std::optional<size_t> replayed) {
    using K = BattleInput::Kind;
    if (e.kind == K::Clock) {
        if (replayed) checkReplayedInput(e);
        else noteInput(e);
        forward(e, 0);
        return;
    }
    if (e.kind == K::Deactivate || e.kind == K::Activate) {
        const K kind = e.kind;
        const int64_t frame = e.frame;
        const bool checked = replayed.has_value();
        host_->runtime().stage().post([this, kind, frame, checked] {
            BattleInput note = input(kind);
            note.frame = frame;
            if (checked) checkReplayedInput(note);
            else noteInput(note);
        });
    }
    forward(e, replayed ? replayedTag(*replayed) : kNoted);
}

void BattleTools::forward(const BattleInput& e, int tag) {
    auto& stage = host_->runtime().stage();
    using K = BattleInput::Kind;
    switch (e.kind) {
        case K::Down: stage.pointerDown(e.x, e.y, tag); break;
        case K::Up: stage.pointerUp(e.x, e.y, tag); break;
        case K::Move: stage.pointerMove(e.x, e.y, tag); break;
        case K::KeyDown: stage.keyDown(e.key, e.repeat, tag); break;
        case K::KeyUp: stage.keyUp(e.key, tag); break;
        case K::Deactivate:
        case K::Activate: {
            auto event = e.kind == K::Deactivate ? engine::AppEvent::Deactivate : engine::AppEvent::Activate;
            stage.post([this, event] { host_->sendLifecycle(event); });
            break;
        }
        case K::Clock:
            if (clock_) clock_->advanceMs(e.ms);
            break;
    }
}

void BattleTools::noteInput(const BattleInput& given) {
    if (replay_ || !w_ || w_->gone()) return;
    if (!recording()) return;
    if (w_->state == Watch::State::Before && battleBegun()) beginBattle();
    if (w_->state != Watch::State::Running) return;
    BattleInput e = given;
    e.tick = tick_ - w_->startTick;
    e.frame = w_->scene->battleFrame();
    w_->rec.inputs.push_back(std::move(e));
}

void BattleTools::checkReplayedInput(const BattleInput& e) {
    if (!w_ || w_->gone() || verdict_->result != ReplayVerdict::Result::Running) return;
    int64_t now = w_->scene->battleFrame();
    // The battles can have parted no later than just after the smaller frame: an input recorded at
    // frame 40 that comes at 42 is reported as a difference at frame 41.
    if (now != e.frame)
        differ(std::min(now, e.frame) + 1, "an input recorded at battle frame " + std::to_string(e.frame) +
                                               " came at frame " + std::to_string(now));
}

// ---- the dungeon scene and its battle ----

void BattleTools::attach(GameScene2* scene) {
    w_ = std::make_unique<Watch>();
    w_->alive = scene->weak_from_this();
    w_->scene = scene;
    w_->madeAt = host_->runtime().stage().ticks();
    // The scene calls this after a frame step, which is where checksums are taken and trace lines
    // written.
    scene->afterStep = [this](GameScene2& s) { afterStep(s); };
    // Registered before the scene's own loop, so it runs ahead of every frame step.
    w_->beforeStep = host_->runtime().stage().addEnterFrame([this] { beforeStep(); });
    auto overlay = std::make_shared<HitboxOverlay>(scene->chara_field);
    overlay->visible = hitboxesOn_;
    // Held weakly: the scene's child list keeps the overlay alive, and it goes with the scene.
    w_->overlay = overlay;
    scene->addChild(overlay);
}

// Any one sign is enough. Seeding asks for more: beforeStep also waits for the loop to run at
// frame 0, so a battle can be Running for a while without its seed.
bool BattleTools::battleBegun() const {
    const GameScene2& s = *w_->scene;
    return s.gameFlg == 1 || s.goFlg != 0 || s.loopRunning() || s.battleFrame() > 0;
}

void BattleTools::beginBattle() {
    GameScene2& s = *w_->scene;
    w_->state = Watch::State::Running;
    w_->startTick = tick_;
    BattleReplay& r = w_->rec;
    r.leadIn = int64_t(host_->runtime().stage().ticks() - w_->madeAt);
    r.stage = s.selectStageNo;
    r.creature = s.charaNo;
    r.lv = s.lv;
    r.stageNo = s.stageNo;
    r.chapterNo = s.chapterNo;
    r.hiscore = s.hiscore;
    r.soundNg = host_->main() ? host_->main()->soundNg : 0;
    r.device = o_.device;
    r.screenWidth = o_.device.empty() ? 0 : o_.screenWidth;
    r.screenHeight = o_.device.empty() ? 0 : o_.screenHeight;
    if (recording()) w_->lastChecksum = s.chara_field->stateChecksum();
}

// Right before the first frame step: the replay's seed, and whether a finger is on the screen
// (the one piece of input state a battle inherits from before its start).
void BattleTools::beforeStep() {
    if (!w_ || w_->gone()) return;
    GameScene2& s = *w_->scene;
    if (w_->state == Watch::State::Before && !replay_ && battleBegun()) beginBattle();
    // Passes once per battle: running, not yet seeded, the loop going and no frame stepped. Any
    // later and the first step would already have drawn its seed.
    if (w_->state != Watch::State::Running || w_->seeded || !s.loopRunning() || s.battleFrame() != 0) return;
    w_->seeded = true;
    // The scene draws its seed in this frame's step; a replay hands it the recorded one.
    if (replay_) s.givenSeed = replay_->seed;
    if (replay_) s.chara_field->fingerDown = replay_->finger;
    else w_->rec.finger = s.chara_field->fingerDown;
    keepBackdrop(s, replay_ ? &replay_->backdrop : nullptr);
}

// The backdrop's effects drift until their limit and then draw a new place from the
// battle's generator, so where they stand is part of the battle's start. Recording notes
// it; replaying puts it back.
void BattleTools::keepBackdrop(GameScene2& s, const std::vector<BattleReplay::Drift>* put) {
    G2Haikei& h = *s.haikei_mc;
    engine::MovieClip* effs[] = {h.eff1, h.eff2, h.eff3};
    int* limits[] = {&h.eff1YMax, &h.eff2YMax, &h.eff3YMax};
    if (!put) w_->rec.backdrop.clear();
    // Counts the effects that exist, not the slots, so the list has no gaps: if the second is
    // null, the third uses entry 1 both when recording and when replaying. A list that is too
    // short leaves the remaining effects as they are.
    size_t n = 0;
    for (int i = 0; i < 3; ++i) {
        if (!effs[i]) continue;
        if (!put) {
            w_->rec.backdrop.push_back({effs[i]->x, effs[i]->y, *limits[i]});
        } else if (n < put->size()) {
            effs[i]->x = (*put)[n].x;
            effs[i]->y = (*put)[n].y;
            *limits[i] = (*put)[n].yMax;
        }
        ++n;
    }
}

void BattleTools::afterStep(GameScene2& s) {
    if (trace_.isOpen()) writeTrace(s);
    if (!w_ || w_->state != Watch::State::Running) return;
    const int64_t frame = s.battleFrame();
    // The battle state's checksum costs a walk over the whole field: it is worked out only
    // for a recording, and replaying only at the frames the replay holds one for.
    if (!replay_) {
        if (recording()) {
            if (frame == 1) w_->rec.seed = s.battleSeed();
            const uint64_t sum = s.chara_field->stateChecksum();
            if (frame % kReplayCheckEvery == 0) w_->rec.checks.push_back({frame, sum});
            w_->lastChecksum = sum;
        }
        w_->lastTick = tick_ - w_->startTick;
        w_->lastFrame = frame;
        w_->lastScore = s.score;
        if (s.goFlg != 0) endBattle();  // cleared or lost: the battle ends with this step
        return;
    }
    if (watching_ && (frame >= replay_->endFrame || s.goFlg != 0)) watchOver_ = true;
    if (verdict_->result != ReplayVerdict::Result::Running) return;
    const auto& checks = replay_->checks;
    size_t& n = w_->nextCheck;
    const bool checked = n < checks.size() && checks[n].frame == frame;
    if (!checked && frame != replay_->endFrame) {
        if (s.goFlg != 0)
            differ(frame, "the battle ended at battle frame " + std::to_string(frame) +
                              "; the recording ran to frame " + std::to_string(replay_->endFrame));
        return;
    }
    const uint64_t sum = s.chara_field->stateChecksum();
    if (checked) {
        if (checks[n].checksum != sum) {
            differ(frame, "the battle state differs from the recording at battle frame " + std::to_string(frame) +
                              " (it matched at frame " + std::to_string(w_->lastMatch) + ")");
            return;
        }
        w_->lastMatch = frame;
        ++n;
    }
    if (frame == replay_->endFrame) {
        if (sum == replay_->endChecksum) {
            verdict_->result = ReplayVerdict::Result::Matches;
            verdict_->frame = frame;
        } else {
            differ(frame, "the battle state at its end (battle frame " + std::to_string(frame) +
                              ") differs from the recording (it matched at frame " + std::to_string(w_->lastMatch) + ")");
        }
    } else if (s.goFlg != 0) {
        differ(frame, "the battle ended at battle frame " + std::to_string(frame) + "; the recording ran to frame " +
                          std::to_string(replay_->endFrame));
    }
}

void BattleTools::endBattle() {
    w_->state = Watch::State::Over;
    if (replay_) return;
    BattleReplay& r = w_->rec;
    r.endTick = w_->lastTick;
    r.endFrame = w_->lastFrame;
    r.endChecksum = w_->lastChecksum;
    recorded_.push_back(r);
    if (!o_.recordPath.empty()) writeRecord();
    if (ReplayShelf* shelf = host_ ? host_->replayShelf() : nullptr) shelf->battleEnded(r, w_->lastScore);
}

void BattleTools::differ(int64_t frame, const std::string& why) {
    // The first verdict stands; later differences are mostly consequences of it.
    if (verdict_->result != ReplayVerdict::Result::Running) return;
    verdict_->result = ReplayVerdict::Result::Differs;
    verdict_->frame = frame;
    verdict_->why = why;
}

// ---- around each step ----

void BattleTools::beforeTick() {
    // Done ahead of the step so that the inputs are taken in the tick whose number they were
    // recorded with.
    if (replay_) driveReplay();
}

// A replay starts its battle the way a player does, by touching the start page's close
// button once the story owed before it is over and the scene has run as many frames as
// in the recording; then every input goes in on the tick and (it is checked) at the
// battle frame it was recorded on.
void BattleTools::driveReplay() {
    if (!w_ || w_->gone() || (verdict_->result != ReplayVerdict::Result::Running && !watching_)) return;
    GameScene2* s = w_->scene;
    if (w_->state == Watch::State::Before) {
        if (!s->started()) return;
        if (s->manga_player->isOpen() && !w_->mangaClosed) {
            w_->mangaClosed = true;
            host_->runtime().stage().post([s] { s->closeMangaPlayPop(); });
            return;
        }
        if (w_->startPosted || !s->start_pop->visible || s->movie_pop->visible || s->manga_player->isOpen()) return;
        // The scene's clips must have run as long as in the recording.
        if (int64_t(host_->runtime().stage().ticks() - w_->madeAt) < replay_->leadIn) return;
        w_->startPosted = true;
        host_->runtime().stage().post([this, s] {
            if (!s->start_pop->pressClose())
                verdict_->why = "the replayed battle's start page could not be closed";
        });
        w_->state = Watch::State::Running;
        w_->startTick = tick_;
    }
    if (w_->state != Watch::State::Running) return;
    const auto& inputs = replay_->inputs;
    for (size_t& n = w_->nextInput; n < inputs.size() && inputs[n].tick <= tick_ - w_->startTick; ++n)
        send(inputs[n], n);
}

void BattleTools::afterTick() {
    tick_ += 1;
    if (trace_.isOpen() && failure_.empty()) trace_.flush(failure_);
    Main* main = host_ ? host_->main() : nullptr;
    if (!main) return;
    // --battle: once, as the home's creature choice would, after the title's start gate.
    if (o_.battleStage > 0 && !jumped_ && main->nowSceneNo == 1 && main->startScene && main->startScene->started()) {
        jumped_ = true;
        main->selectStageNo = o_.battleStage;
        main->selectCharaNo = o_.battleCreature;
        main->toGame2();
    }
    if (w_ && w_->gone()) {
        if (watching_ && w_->state == Watch::State::Running) watchOver_ = true;
        if (w_->state == Watch::State::Running) {
            if (replay_) differ(w_->lastMatch + 1, "the battle's scene closed before the recording's end at battle frame " +
                                                       std::to_string(replay_->endFrame));
            else endBattle();
        }
        w_.reset();
    }
    if (main->nowSceneNo == 3 && main->gameScene2 && (!w_ || w_->scene != main->gameScene2)) attach(main->gameScene2);
    if (watching_ && w_ && w_->state == Watch::State::Running &&
        tick_ - w_->startTick > replay_->endTick + kReplayStallTicks)
        watchOver_ = true;  // a battle that differs and never ends
    if (!replay_ || verdict_->result != ReplayVerdict::Result::Running) return;
    if (w_ && w_->state == Watch::State::Running) {
        const int64_t since = tick_ - w_->startTick;
        if (replay_->endFrame == 0 && since > replay_->endTick) {
            // A battle recorded before its first frame step.
            if (w_->scene->chara_field->stateChecksum() == replay_->endChecksum) verdict_->result = ReplayVerdict::Result::Matches;
            else differ(0, "the battle state at its start differs from the recording");
        } else if (since > replay_->endTick + kReplayStallTicks) {
            differ(w_->scene->battleFrame() + 1, "the battle stopped at battle frame " +
                                                     std::to_string(w_->scene->battleFrame()) +
                                                     "; the recording ran to frame " + std::to_string(replay_->endFrame));
        }
    }
}

bool BattleTools::done() const {
    if (!failure_.empty()) return true;
    if (watching_)
        return watchOver_ || verdict_->result == ReplayVerdict::Result::Matches ||
               (!verdict_->why.empty() && verdict_->result == ReplayVerdict::Result::Running);
    return replay_ && (verdict_->result != ReplayVerdict::Result::Running || !verdict_->why.empty());
}

bool BattleTools::finish(std::string& error) {
    if (w_ && !w_->gone() && w_->state == Watch::State::Running && !replay_) endBattle();
    if (failure_.empty() && trace_.isOpen()) trace_.flush(failure_);
    if (!failure_.empty()) {
        error = failure_;
        return false;
    }
    return true;
}

// ---- files ----

void BattleTools::writeRecord() {
    std::string why;
    if (!platform::sdl::replaceFile(o_.recordPath, "replay", formatReplay(recorded_), why) && failure_.empty())
        failure_ = why;
}

namespace {
// One JSON object on one line, its members written in order.
class JsonLine {
public:
    // Clears the caller's string and writes into it, so writeTrace can reuse one buffer for every
    // frame.
    explicit JsonLine(std::string& out) : o_(out) { o_ = "{"; }
    void whole(const char* k, int64_t v) { key(k) += std::to_string(v); }
    void real(const char* k, double v) { key(k) += textnum::real(v); }
    void null(const char* k) { key(k) += "null"; }
    // A member that is an object or a list: its members follow, then close('}' or ']').
    void object(const char* k) { open(k, '{'); }
    void list(const char* k) { open(k, '['); }
    // The next object of a list.
    void item() {
        // Right after list() no comma is due; after a close('}') first_ is false and the next
        // object gets one. Then first_ is set again for the new object's own members.
        o_ += first_ ? "{" : ",{";
        first_ = true;
    }
    void close(char c) {
        o_ += c;
        // Whatever was closed is itself a member of what encloses it, so the next member there
        // needs a comma. That is why one flag serves any depth of nesting.
        first_ = false;
    }
    void finish() { o_ += "}\n"; }

private:
    // Keys are written as they are, without escaping, so they must be plain names.
    std::string& key(const char* k) {
        if (!first_) o_ += ',';
        first_ = false;
        o_ += '"';
        o_ += k;
        return o_ += "\":";
    }
    void open(const char* k, char bracket) {
        key(k) += bracket;
        first_ = true;
    }
    std::string& o_;
    bool first_ = true;
};

// The active members of a pool as a list, each written by `each`.
template <class Pool, class Each>
void listActive(JsonLine& j, const char* key, const Pool& pool, Each each) {
    j.list(key);
    for (size_t i = 0; i < pool.size(); ++i) {
        if (!pool[i]->isActive()) continue;
        j.item();
        // Inactive entries are skipped but the pool index is kept: with only 0 and 3 active the
        // list has two objects, slots 0 and 3, and one can be followed from line to line.
        j.whole("slot", int64_t(i));
        each(*pool[i]);
        j.close('}');
    }
    j.close(']');
}
}  // namespace

void BattleTools::writeTrace(GameScene2& s) {
    const CharaField& f = *s.chara_field;
    JsonLine j(line_);
    j.whole("frame", s.battleFrame());
    j.whole("count", f.count);
    j.object("creature");
    j.real("x", f.pibu->x);
    j.real("y", f.pibu->y);
    j.whole("stat", f.pibu->stat);
    j.whole("hp", s.hp);
    j.close('}');
    if (f.boss->isActive()) {
        j.object("boss");
        j.real("x", f.boss->x);
        j.real("y", f.boss->y);
        j.whole("hp", f.boss->hp);
        j.whole("keitai", f.boss->keitai);
        j.whole("cnt", f.boss->cnt);
        j.close('}');
    } else {
        j.null("boss");
    }
    listActive(j, "teki", f.tekiArray, [&j](const Teki& t) {
        j.whole("shurui", t.shurui);
        j.whole("ugokiNo", t.ugokiNo);
        j.whole("shotNo", t.shotNo);
        j.real("x", t.x);
        j.real("y", t.y);
        j.whole("hp", t.hp);
        j.whole("cnt", t.cnt);
    });
    listActive(j, "bullets", f.tekiBulletArray, [&j](const TekiBullet& b) {
        j.whole("bType", b.bType);
        j.real("x", b.x);
        j.real("y", b.y);
        j.real("radians", b.radians);
        j.real("speed", b.speed);
        j.real("axl", b.axl);
    });
    listActive(j, "pibuBullets", f.pibuBulletArray, [&j](const PibuBullet& b) {
        j.real("x", b.x);
        j.real("y", b.y);
        j.real("radians", b.radians);
    });
    listActive(j, "wBullets", f.wBulletArray, [&j](const Wbullet& w) {
        j.real("x", w.x);
        j.real("y", w.y);
    });
    j.finish();
    trace_.append(line_);
}

void BattleTools::setHitboxes(bool on) {
    // Remembered even with no scene watched; attach gives it to the next overlay.
    hitboxesOn_ = on;
    if (!w_) return;
    if (auto overlay = w_->overlay.lock()) overlay->visible = on;
}
