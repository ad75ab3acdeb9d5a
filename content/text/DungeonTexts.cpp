/*
 * Holds the fixed wording of the dungeon screens: plain strings for labels and popups, plus two
 * tables read by index, one of start pages and one of stage titles.
 */
#include "content/text/DungeonTexts.h"

namespace content::text {

const char* const kBoardScore = "スコア";
const char* const kBoardHiscore = "ハイスコア";

const char* const kWarningLine = "プログラムのボスが ちかづいてくる！";
const char* const kKeyStoc = "キー ストック中";
const char* const kLoading = "ダンジョンへ ダイブ中…";

// Each entry fills title, three captions and footer in that order; a caption left out would become
// a null pointer, not an empty string.
const StartPage kStartPages[3] = {
    {"ぴぶは ひとりで たたかうよ",
     {"かってに うごく", "ひょいっと よける", "ショットも じどう"},
     "キミは うしろで おうえん してね！"},
    {"ねらいは タッチで きめよう",
     {"てきを タッチ！", "ねらいマークが つく", "そこへ ショット集中！"},
     "ボスも タッチで ねらえるよ。"},
    {"キーを ひろって ｗキー！",
     {"キーを ひろうと\nｗキーが でる", "タップで 10びょう\n「ｗ」なげほうだい", "ぴぶが「ｗ」を\n食べて HPかいふく"},
     "れんだ大かんげい！ ゆびが つらない ていどに。"},
};
const char* const kStartGo = "しゅつげき！";

const char* const kPauseTitle = "ひとやすみ";
const char* const kPauseLine = "ぴぶも ウイルスも、いまは ストップ中。";
const char* const kToHome = "ホームへ";
const char* const kContinue = "つづける";

const char* const kGameOverTitle = "ゲームオーバー";
const char* const kGameOverLine = "ぴぶは 目を まわしてしまった…\nおうちで ｗを 食べて 出なおそう！";

const char* const kClearTitle = "クリア！";
const char* const kClearLine = "プログラムが 元に もどった！";
const char* const kClearScore = "スコア：";
const char* const kClearHiscore = "ハイスコア：";
const char* const kNewRecord = "しんきろく！";

// Indexed by the stage number itself: [1] is ごみばこ and [10] is DOODLE MAP, the empty first entry
// keeping the numbers aligned.
const char* const kStageTitleLetters[11] = {
    "",         "ごみばこ",  "マインスイープ", "AXCEL",      "MUSIC PLAYER", "NORSON ANTIVIRUS",
    "T  ITTER", "HONEY STORY", "NIYA VIDEO", "3CH",       "DOODLE MAP",
};

}  // namespace content::text
