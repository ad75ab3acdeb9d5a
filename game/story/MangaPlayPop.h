#pragma once
// The manga player: plays one chapter of the book page by page, full screen, and tells
// its owner when the chapter's last page has been read.
//
// Its own clip has 49 frames. Each page comes in on frames 1–10 and rests; the clip stops
// at frame 25 and waits for a tap (`nextFlg` 1). A tap plays it on: frames 26–48 turn
// the page away and at frame 49 the next page is put in the book; the clip loops to
// frame 1 and the new page comes in. Taps while the page moves do nothing. After the
// last page the player stops and calls its owner once (`closeMangaPlayPop()` of the home
// or dungeon scene); the owner parks it and calls `_close()`.
//
// On the desktop Space, Return and the right arrow act as taps while it is open.
#include <functional>

#include "engine/Listener.h"
#include "engine/MovieClip.h"

class Manga;
namespace engine {
class Bitmap;
}

class MangaPlayPop : public engine::MovieClip {
public:
    static constexpr int WAIT_FRAME = 25;  // the page waits for a tap here
    static constexpr int TURN_FRAME = 49;  // the page turns here
    static constexpr int TOTAL_FRAMES = 49;

    MangaPlayPop();
    ~MangaPlayPop() override;

    Manga* manga = nullptr;                     // its book
    engine::DisplayObject* parentMC = nullptr;  // the scene that owns it
    int chapterNo = 0;
    int pageNo = 1;   // the page shown
    int pageEnd = 1;  // the chapter's last page
    int nextFlg = 0;  // 1 while waiting for a tap

    // Binds the player to a scene with a `closeMangaPlayPop()` operation (the home scene,
    // the dungeon scene); call it from the scene's .cpp, where its type is complete.
    template <class Scene>
    void _set(Scene* scene) {
        _set(static_cast<engine::DisplayObject*>(scene), [scene] { scene->closeMangaPlayPop(); });
    }
    // Binds the player to any owner: `onFinished` runs once after the last page.
    void _set(engine::DisplayObject* owner, std::function<void()> onFinished);
    // Plays chapter c from its first page.
    void _open(int c);
    // Stops listening to taps and keys (the owner has parked the player).
    void _close();
    void _remove() { _close(); }

    // What a tap on the player does.
    void tap();
    bool isOpen() const { return open_; }
    bool finished() const { return finished_; }

protected:
    void showFrame(int frame) override;

private:
    void turnPage();

    std::shared_ptr<engine::Bitmap> runner_;
    std::shared_ptr<engine::MovieClip> next_mc_;
    std::function<void()> onFinished_;
    engine::ListenerToken keyToken_;
    bool open_ = false;
    bool finished_ = false;
};
