#include "app/RecordRules.h"

#include <iterator>

#include "app/Options.h"
#include "app/TextInput.h"
#include "content/text/HomeGuide.h"
#include "engine/QuoteText.h"
#include "game/enemy/TekiMaker.h"
#include "game/enemy/WaveTables.h"
#include "game/home/GamePro.h"
#include "game/save/MyFileObject.h"

namespace {

// The best score a stage can give: every point of HP of its enemies and its boss taken by
// a w bullet, the hit worth the most (50).
int64_t mostStageScore(int stage) {
    constexpr int64_t kMostPerHit = 50;
    int64_t hp = GamePro::getBossHp(stage);
    for (const TekiOrder& t : enemy::stageWaves(stage))
        if (t.shurui >= 0 && t.shurui < TekiMaker::TEKI_SHURUI_NUM) hp += TekiMaker::tekiHpArray[size_t(t.shurui)];
    return kMostPerHit * hp;
}

}  // namespace

const std::map<std::string, KeyRule, std::less<>>& recordKeyRules() {
    static const std::map<std::string, KeyRule, std::less<>> rules = [] {
        using K = save::Value::Kind;
        std::map<std::string, KeyRule, std::less<>> r;
        r["stageNo"] = {K::Int, 1, GamePro::STAGE_NUM_MAX + 1};   // 11: every stage cleared
        r["chapterNo"] = {K::Int, 0, 2 * GamePro::STAGE_NUM_MAX};  // chapter 2k after stage k
        r["lv"] = {K::Int, 0, GamePro::LV_MAX};
        // Experience has no ceiling in the game (at the last level its bar fills and rolls
        // over for ever); the record reads it as a 32-bit integer, and the home adds to it
        // in 64 bits.
        r["exp"] = {K::Int, 0, INT32_MAX};
        r["lvExp"] = {K::Int, 0, GamePro::getLvExp(GamePro::LV_MAX) - 1};
        r["kabegamiNo"] = {K::Int, 1, int64_t(std::size(content::text::kKabegamiNames)) - 1};
        r["tutoFlg"] = {K::Int, 0, 2};  // the two tutorial pages
        r["lastAppData"] = {K::Int, 0, kLatestWallMs / 1000};
        // Record values the registration calls send; nothing in the game adds to them.
        for (const char* k : {"kiroku", "total", "conbo", "bouei", "kiroku_db", "total_db", "conbo_db", "bouei_db"})
            r[k] = {K::Int};
        for (int stage = 1; stage <= GamePro::STAGE_NUM_MAX; ++stage)
            r["hiscore" + std::to_string(stage)] = {K::Int, 0, mostStageScore(stage)};
        for (const char* k : {"opMangaFlg", "soundNg", "reviewFlg", "pushFirst", "pushYes", "pushComp", "install"})
            r[k] = {K::Int, 0, 1};
        r["lastFeverTime"] = {K::Real, 0, kLatestWallMs};
        r["unic_id"] = {K::Text};
        return r;
    }();
    return rules;
}

std::string describeRule(const KeyRule& r) {
    using K = save::Value::Kind;
    if (r.kind == K::Real) return "a real with a point from " + std::to_string(r.lo) + " to " + std::to_string(r.hi);
    if (r.kind == K::Text) return "a quoted text of UTF-8";
    return "an integer from " + std::to_string(r.lo) + " to " + std::to_string(r.hi);
}

bool withinRule(const KeyRule& rule, const save::Value& v) {
    using K = save::Value::Kind;
    if (v.kind() != rule.kind) return false;
    if (rule.kind == K::Int) return *v.asInt() >= rule.lo && *v.asInt() <= rule.hi;
    if (rule.kind == K::Real) return *v.asReal() >= double(rule.lo) && *v.asReal() <= double(rule.hi);
    if (rule.kind == K::Text) return engine::isUtf8(*v.asText());
    return true;
}

bool checkRecordValue(const std::string& key, const save::Value& value, std::string& error) {
    auto it = recordKeyRules().find(key);
    if (it == recordKeyRules().end() || !withinRule(it->second, value)) {
        error = it == recordKeyRules().end() ? quoteText(key) + " is not a key of the save record"
                                       : key + " takes " + describeRule(it->second);
        return false;
    }
    return true;
}

bool battleRecords(const std::vector<BattleReplay>& battles, const std::string& name,
                   std::vector<save::Record>& records, std::string& error) {
    for (size_t n = 0; n < battles.size(); ++n) {
        const BattleReplay& b = battles[n];
        save::Record values;
        values["lv"] = b.lv;
        values["stageNo"] = b.stageNo;
        values["chapterNo"] = b.chapterNo;
        values["hiscore" + std::to_string(b.stage)] = b.hiscore;
        values["soundNg"] = b.soundNg;
        for (const auto& [k, v] : values)
            if (!checkRecordValue(k, v, error))
                return error = name + " battle " + std::to_string(n + 1) + ": " + error + ", got " +
                               std::to_string(*v.asInt()),
                       false;
        records.push_back(std::move(values));
    }
    return true;
}

bool writeGameRecord(const save::Record& values, std::string& error) {
    auto so = MyFileObject::getLocal("tovra");
    for (const auto& [k, v] : values) so->data[k] = v;
    if (so->flush()) return true;
    error = "the save in memory could not be written";
    return false;
}
