/*
 * Defines the words of the mailbox, diary and encyclopedia screens as constants with static
 * storage, so a caller may keep the pointers for the whole run; nothing here is computed.
 */
#include "content/text/Collections.h"

namespace content::text {

const char* const kMailBoxTitle = "メールボックス";
const char* const kMailTitle = "メール";
// Begins with a space, so it goes straight after the name with no separator added.
const char* const kMailFromSuffix = " より";

const BannerWords kJishaBanner = {"ほかのアプリ", "ぴぶをつくった人たちのアプリ", "のぞいてみる"};
const BannerWords kKusaBanner = {"なかまのアプリ", "ぴぶの芝生を、もうひとつ！", "のぞいてみる"};

const char* const kZukanTitle = "ずかん";
const ZukanEntry kZukanDiary = {"にっき", "これまでのおはなしを読みかえす"};
const ZukanEntry kZukanNakama = {"なかまずかん", "芝生にいるぴぶたち"};
const ZukanEntry kZukanTeki = {"てきずかん", "ウイルスになったプログラム"};

// The same words as kZukanNakama.label but a separate string, so a rename has to touch both.
const char* const kNakamaTitle = "なかまずかん";
const char* const kNakamaHint = "ぴぶをタッチすると、くわしく見られるよ";
const char* const kTekiTitle = "てきずかん";
const char* const kTekiHint = "クリアしたプログラムを、くわしく見られるよ";
const char* const kLockedName = "？？？";
const char* const kPoseHint = "タッチすると、ポーズがかわるよ";
const char* const kBossLabel = "ボス";
const char* const kReviewCaption = "ぴぶたちを応援してね！";
const char* const kReviewButton = "レビューを書く";

const char* const kDiaryTitle = "ぴぶのにっき";
const char* const kMokujiButton = "もくじ";
const char* const kMokujiTitle = "もくじ";
const char* const kYomuButton = "よむ";

const char* const kCharaTitle = "なかまがふえた！";
const char* const kCharaArrived = "が芝生にやってきた！";

}  // namespace content::text
