// Where lines break: the game's own lines at set widths, measured as a fixed-pitch font
// would (a Japanese character two units, ASCII and halfwidth kana one), and the rules one
// by one: kinsoku, katakana words, phrases, Latin words, spaces, newlines, cuts.
#include <gtest/gtest.h>

#include <string>

#include "engine/LineBreak.h"

namespace {

double units(std::string_view s) {
    double w = 0;
    for (size_t i = 0, len = 0; i < s.size(); i += len) {
        const char32_t c = engine::decodeUtf8(s, i, len);
        w += c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) ? 1 : 2;
    }
    return w;
}

// The lines of `text` at `ems` Japanese characters a line, joined by "|".
std::string broken(std::string_view text, double ems) {
    engine::LineBreaker breaker;
    std::string out;
    bool first = true;
    for (const engine::LineSpan& l : breaker.breakLines(text, ems * 2, units)) {
        if (!first) out += "|";
        first = false;
        out += text.substr(l.begin, l.end - l.begin);
    }
    return out;
}

struct Case {
    const char* text;
    double ems;
    const char* lines;
};

TEST(LineBreak, TheGamesLinesBreakBetweenPhrasesAndKeepKatakanaWordsWhole) {
    const Case cases[] = {
        // the home guide's level step: "強くな|る！" and "ダンジ|ョン" no more
        {"食べた「ｗ」は経験値。レベルが上がると、ダンジョンでHPとショットが強くなる！", 18,
         "食べた「ｗ」は経験値。レベルが|上がると、ダンジョンでHPとショットが|強くなる！"},
        {"40分ごとにフィーバー！ ボタンを押すと、３倍おいしい金色の「ｗ」が生えるよ。", 18,
         "40分ごとにフィーバー！ ボタンを|押すと、３倍おいしい金色の「ｗ」が|生えるよ。"},
        {"ぴぶは自分で動いて戦うよ。キーアイテムを拾ったら ｗキー を連打して「w」をぶつけよう！", 18,
         "ぴぶは自分で動いて戦うよ。|キーアイテムを拾ったら ｗキー を|連打して「w」をぶつけよう！"},
        // lines written with spaces between their words break at the spaces
        {"プログラムのボスが ちかづいてくる！", 10, "プログラムのボスが|ちかづいてくる！"},
        {"キミは うしろで おうえん してね！", 10, "キミは うしろで|おうえん してね！"},
        {"ぴぶは 目を まわしてしまった…\nおうちで ｗを 食べて 出なおそう！", 10,
         "ぴぶは 目を|まわしてしまった…|おうちで ｗを 食べて|出なおそう！"},
        // a small kana does not begin a line even after a space (mail 11)
        {"つい笑って、ｗｗｗ って打ってしまう。", 9, "つい笑って、|ｗｗｗ って|打ってしまう。"},
        // the encyclopedias' descriptions
        {"セルからセルへぐるぐる回る数式に何年も付き合わされ、ついに自分自身を参照しはじめた。", 26,
         "セルからセルへぐるぐる回る数式に何年も付き合わされ、|ついに自分自身を参照しはじめた。"},
        {"一日中タイムラインに張りついている。", 8, "一日中|タイムラインに|張りついている。"},
        {"何度プレイされても同じ答えばかり選ばれ、一度もハッピーエンドを迎えられずに心がすさんだ。", 8,
         "何度プレイされて|も同じ答えばかり|選ばれ、一度も|ハッピーエンドを|迎えられずに|心がすさんだ。"},
        // an opening bracket goes down with what it opens
        {"几帳面で、怒るとすぐ「#VALUE!」と叫ぶ。", 11, "几帳面で、怒るとすぐ|「#VALUE!」と叫ぶ。"},
        // closing brackets and ellipses stay with what they close
        {"『ウイルス対策ソフトがウイルスに…なんて…』", 20, "『ウイルス対策ソフトがウイルスに…|なんて…』"},
        // a mail's indented table: ideographic spaces are spaces
        {"　月曜日　　　　１２０ｗ", 6, "　月曜日|１２０ｗ"},
        // a katakana word longer than a line breaks inside, never before ー or a small kana
        {"ハッピーエンドを迎えられずに", 4, "ハッピー|エンドを|迎えられ|ずに"},
        // Latin words break at spaces
        {"Norson AntiVirusからやってきた見張り番。", 16, "Norson AntiVirusからやってきた|見張り番。"},
        {"the creature ate the grass", 5, "the|creature|ate the|grass"},
    };
    for (const Case& c : cases) EXPECT_EQ(broken(c.text, c.ems), c.lines) << c.text << " @" << c.ems;
}

TEST(LineBreak, EachRuleOnItsOwn) {
    const Case cases[] = {
        // nothing that closes begins a line: 、。！？ 」』） ー small kana … 々 ・ 〜
        {"あいう、えお", 3, "あい|う、|えお"},
        {"あいう。えお", 3, "あい|う。|えお"},
        {"あいう！？えお", 3, "あい|う！？|えお"},
        {"「あいう」えお", 4, "「あい|う」えお"},
        {"あいうー", 3, "あい|うー"},
        {"あいうっ", 3, "あい|うっ"},
        {"あいう……", 3, "あい|う……"},
        {"あいう々", 3, "あい|う々"},
        {"あいう・えお", 3, "あい|う・|えお"},
        {"あいう〜", 3, "あい|う〜"},
        // nothing that opens ends one
        {"あいう「え」", 4, "あいう|「え」"},
        {"あい『うえ』", 4, "あい|『うえ』"},
        // a katakana word that fits goes down whole
        {"あいダンジョン", 6, "あい|ダンジョン"},
        {"ピブのダンジョン", 6, "ピブの|ダンジョン"},
        // one wider than a line breaks where it must
        {"ダンジョンダンジョン", 6, "ダンジョンダ|ンジョン"},
        // spaces: a line breaks after them and leaves them out
        {"ab cd ef", 2, "ab|cd|ef"},
        {"あい　うえ", 2, "あい|うえ"},
        // explicit newlines always break, and keep empty lines
        {"あ\n\nい", 10, "あ||い"},
        {"あ\r\nい", 10, "あ|い"},
        // a word wider than a line is cut (at least a character a line), and never loops
        {"abcdefghij", 3, "abcdef|ghij"},
        {"あい", 0.25, "あ|い"},
        {"ッー。", 2, "ッー|。"},
        // a combining mark stays on its character, even when cutting
        {"abe\xCC\x81""cd", 1.5, "ab|e\xCC\x81|cd"},
        // digits stay together
        {"ｗ９８０００ｗ", 5, "ｗ|９８０００|ｗ"},
    };
    for (const Case& c : cases) EXPECT_EQ(broken(c.text, c.ems), c.lines) << c.text << " @" << c.ems;
}

TEST(LineBreak, WithoutAWidthOnlyNewlinesBreakAndLinesStayAsTheyAre) {
    engine::LineBreaker breaker;
    const std::string text = "  あいう えお  \nかき";
    const auto& lines = breaker.breakLines(text, 0, units);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(text.substr(lines[0].begin, lines[0].end - lines[0].begin), "  あいう えお  ");
    EXPECT_EQ(text.substr(lines[1].begin, lines[1].end - lines[1].begin), "かき");
    EXPECT_EQ(breaker.breakLines("", 10, units).size(), 1u);
}

TEST(LineBreak, ClassesOfTheGamesCharacters) {
    using engine::BreakClass;
    struct C {
        char32_t c;
        BreakClass cls;
    } cases[] = {
        {U'あ', BreakClass::ID}, {U'ア', BreakClass::ID}, {U'漢', BreakClass::ID}, {U'ｗ', BreakClass::ID},
        {U'♪', BreakClass::ID},  {U'※', BreakClass::ID}, {U'a', BreakClass::AL},  {U'1', BreakClass::NU},
        {U'１', BreakClass::NU}, {U' ', BreakClass::SP},  {U'　', BreakClass::SP}, {U'「', BreakClass::OP},
        {U'」', BreakClass::CL}, {U'（', BreakClass::OP}, {U'）', BreakClass::CP}, {U'、', BreakClass::CL},
        {U'。', BreakClass::CL}, {U'！', BreakClass::EX}, {U'？', BreakClass::EX}, {U'ー', BreakClass::NS},
        {U'ッ', BreakClass::NS}, {U'ょ', BreakClass::NS}, {U'…', BreakClass::IN}, {U'〜', BreakClass::NS},
        {U'・', BreakClass::NS}, {U'：', BreakClass::NS}, {U'—', BreakClass::B2},
    };
    for (const C& c : cases) EXPECT_EQ(engine::breakClass(c.c), c.cls) << std::hex << uint32_t(c.c);
    EXPECT_TRUE(engine::isKatakanaWordPart(U'ー'));
    EXPECT_TRUE(engine::isKatakanaWordPart(U'ッ'));
    EXPECT_FALSE(engine::isKatakanaWordPart(U'・'));
    EXPECT_FALSE(engine::isKatakanaWordPart(U'あ'));
}

}  // namespace
