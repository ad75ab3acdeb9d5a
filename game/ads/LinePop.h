#pragma once
// The friend popup of the title: a small dialog inviting the player to add the app's
// account as a friend on the LINE messenger. Its timeline plays the opening from frame 2
// and holds on frame 9, its last; the buttons answer only once it is open and the opening
// has reached frame 9. The add button opens the ad server's friend link over https in the
// system browser and leaves the popup open; the back button closes it (x 3000).
#include <string>

#include "engine/MovieClip.h"

class LinePop : public engine::MovieClip {
public:
    static constexpr int LAST_FRAME = 9;
    // frameWork false: the popup wires its own buttons (react on release).
    LinePop(bool frameWork, std::string okSe = "", std::string noSe = "");
    void popOpen();
    void popClose();
    void popRemove();

    engine::DisplayObjectContainer* dialogMC = nullptr;
    engine::DisplayObject* addBtn = nullptr;
    engine::DisplayObject* backBtn = nullptr;
    int stat = 0;  // 0 closed, 1 open
    std::string okSeStr, noSeStr;

    // The friend link: https on the ad server's host, "/zq-friend?46-banner".
    static std::string friendUrl(const std::string& adHost, int appNo);

protected:
    void showFrame(int frame) override;

private:
    void onAdd();
    void onBack();
    bool ready() const { return stat == 1 && currentFrame() >= LAST_FRAME; }
};
