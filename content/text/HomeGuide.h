#pragma once
// The words of the home scene's menus and popups that are more than a label: the two
// tutorial pages, the sibling app's notice, the level-up popup's shot notice and the
// names of the four wallpapers.
namespace content::text {

// One step of a tutorial page: a picture (by name, drawn by the popup) and its text.
// Pictures: "wkey", "eat", "level", "fever", "start", "stage", "pibu", "dungeon".
struct TutoStep {
    const char* picture;
    const char* text;
};

struct TutoPage {
    const char* title;
    TutoStep steps[4];
    const char* footer;
};

// Page 1 opens on the first visit; page 2 after the first level-up.
extern const TutoPage kTutoPages[2];

// The sibling app's popup.
struct VuskNotice {
    const char* title;
    const char* appName;
    const char* catchphrase;
    const char* body;
    const char* download;
};
extern const VuskNotice kVuskNotice;

// The level-up popup.
extern const char* const kLvUpTitle;
extern const char* const kLvUpShotNotice;

// Wallpapers 1 … 4 (index 0 unused).
extern const char* const kKabegamiNames[5];

}  // namespace content::text
