#pragma once
// A banner of the story's popups (mail 12's for the maker's apps, the companion
// encyclopedia's for the sibling app): its picture, an icon on the left, a caption, its
// line and a call to touch it. The whole banner takes the touch.
#include <memory>
#include <string>

#include "content/art/CollectionArt.h"
#include "content/text/Collections.h"
#include "engine/MovieClip.h"

namespace story {

std::shared_ptr<engine::MovieClip> makeBanner(const std::string& name, content::art::BannerLook look,
                                              const content::text::BannerWords& words, engine::ImageRef icon, int w,
                                              int h);

}  // namespace story
