#pragma once
// The keys of the game record a support tool (`tovra save set`) or a replay may set, with
// their type and range: the values the game itself can reach, so no arithmetic of the
// game overflows on a record it is given. No desktop library: the browser page checks a
// watched replay's record with them too.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "game/save/SaveValue.h"

struct KeyRule {
    save::Value::Kind kind;
    int64_t lo = 0, hi = INT32_MAX;
};

const std::map<std::string, KeyRule, std::less<>>& recordKeyRules();
// What the rule takes, as a message says it ("an integer from 0 to 99").
std::string describeRule(const KeyRule& r);
bool withinRule(const KeyRule& rule, const save::Value& v);

// A value of a key of the game record within what `save set` takes (the key's type and
// range). False with a one-line reason.
bool checkRecordValue(const std::string& key, const save::Value& value, std::string& error);

// The record values each battle starts on, each within what `save set` takes. False with
// a one-line reason naming the file (`name`, already quoted) and the battle.
bool battleRecords(const std::vector<BattleReplay>& battles, const std::string& name,
                   std::vector<save::Record>& records, std::string& error);

// Writes these values into the game record of the installed platform's store and flushes
// it: a save in memory starting on a battle's record (a replay, the viewer). False with
// a one-line reason when the flush fails.
bool writeGameRecord(const save::Record& values, std::string& error);
