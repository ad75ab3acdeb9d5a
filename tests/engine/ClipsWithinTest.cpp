// The stage's pass goes only into subtrees that hold a clip: a clip is advanced wherever
// it comes to be, however the containers around it were put together or moved, and a
// clip taken out of the tree is not.
#include <gmock/gmock.h>

#include "EngineFixture.h"

using engine::MovieClip;
using engine::Sprite;

using ClipsWithinTest = EngineTest;

TEST_F(ClipsWithinTest, AClipIsAdvancedWhereverItComesToBeAndNotOnceTakenOut) {
    // Containers that held no clip at first, on the stage and off it, nested both ways.
    auto outer = std::make_shared<Sprite>();
    auto inner = std::make_shared<Sprite>();
    auto deep = std::make_shared<Sprite>();
    outer->addChild(std::make_shared<Sprite>());  // never holds a clip
    root().addChild(outer);
    outer->addChild(inner);  // already on the stage: the clip comes below later
    auto clip = std::make_shared<MovieClip>(50);
    clip->play();
    deep->addChild(clip);  // off the stage
    frames();
    EXPECT_EQ(clip->currentFrame(), 1);
    inner->addChild(deep);  // the whole branch onto the stage
    frames();
    EXPECT_EQ(clip->currentFrame(), 2);

    // Moved to a second branch: it still advances, once a frame.
    auto other = std::make_shared<Sprite>();
    root().addChild(other);
    other->addChild(deep);
    frames();
    EXPECT_EQ(clip->currentFrame(), 3);
    // A second clip beside it, then the first one taken out: only the second goes on.
    auto second = std::make_shared<MovieClip>(50);
    second->play();
    deep->addChild(second);
    deep->removeChild(clip.get());
    frames(2);
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_EQ(second->currentFrame(), 3);
    // The old branch, clip-free again, and the branch left empty of clips alike.
    inner->addChild(clip);
    frames();
    EXPECT_EQ(clip->currentFrame(), 4);
    EXPECT_EQ(second->currentFrame(), 4);
    other->removeChild(deep.get());
    frames();
    EXPECT_EQ(second->currentFrame(), 4);
    EXPECT_EQ(clip->currentFrame(), 5);
}
