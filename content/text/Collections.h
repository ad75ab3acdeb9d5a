#pragma once
// The words of the mailbox, the diary and the encyclopedias that are more than a name
// from the tables: titles, captions, hints, the banners' lines and the introduction of
// a new ぴぶ.
namespace content::text {

// ---- the mailbox ----
extern const char* const kMailBoxTitle;
extern const char* const kMailTitle;
extern const char* const kMailFromSuffix;  // after the sender's name: "ぴぶ１号より"

// A banner: a small caption over its line, and a call to touch it.
struct BannerWords {
    const char* caption;
    const char* line;
    const char* go;
};
// Mail 12's banner for the maker's own apps.
extern const BannerWords kJishaBanner;
// The companion encyclopedia's banner for the sibling app.
extern const BannerWords kKusaBanner;

// ---- the encyclopedia menu ----
struct ZukanEntry {
    const char* label;
    const char* caption;
};
extern const char* const kZukanTitle;
extern const ZukanEntry kZukanDiary, kZukanNakama, kZukanTeki;

// ---- the encyclopedias ----
extern const char* const kNakamaTitle;
extern const char* const kNakamaHint;
extern const char* const kTekiTitle;
extern const char* const kTekiHint;
extern const char* const kLockedName;  // a tile not yet open
extern const char* const kPoseHint;    // under a detail's pictures
extern const char* const kBossLabel;
extern const char* const kReviewCaption;
extern const char* const kReviewButton;

// ---- the diary ----
extern const char* const kDiaryTitle;
extern const char* const kMokujiButton;
extern const char* const kMokujiTitle;
extern const char* const kYomuButton;

// ---- the new ぴぶ ----
extern const char* const kCharaTitle;
extern const char* const kCharaArrived;  // after the name: "ぴぶ２号が芝生にやってきた！"

}  // namespace content::text
