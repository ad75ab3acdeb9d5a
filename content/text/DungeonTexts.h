#pragma once
// The words of the dungeon's screens: the score board's labels, the warning, the
// key-stock sign, the loading cover, the three start pages, the pause, game-over and
// clear popups, and the lettering of the ten stage titles.
namespace content::text {

// The score board.
extern const char* const kBoardScore;    // "スコア"
extern const char* const kBoardHiscore;  // "ハイスコア"

// The warning's line under "WARNING".
extern const char* const kWarningLine;
// The key-stock sign beside its key.
extern const char* const kKeyStoc;
// The loading cover.
extern const char* const kLoading;

// One start page: its title, up to three captions under its pictures and a closing line.
struct StartPage {
    const char* title;
    const char* captions[3];
    const char* footer;
};
// Page 1: the creature fights by itself; 2: aim by touch; 3: the key and the w-key.
extern const StartPage kStartPages[3];
extern const char* const kStartGo;  // the close button: the battle starts

// The pause popup.
extern const char* const kPauseTitle;
extern const char* const kPauseLine;
extern const char* const kToHome;    // "ホームへ"
extern const char* const kContinue;  // "つづける"

// The game-over popup.
extern const char* const kGameOverTitle;
extern const char* const kGameOverLine;

// The clear popup.
extern const char* const kClearTitle;
extern const char* const kClearLine;
extern const char* const kClearScore;    // "スコア：" + score
extern const char* const kClearHiscore;  // "ハイスコア：" + hiscore
extern const char* const kNewRecord;     // "しんきろく！"

// The lettering of stage n's title (index 0 unused), in the pixel font's letters: the
// program's name as its logo reads.
extern const char* const kStageTitleLetters[11];

}  // namespace content::text
