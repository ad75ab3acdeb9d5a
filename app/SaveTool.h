#pragma once
// `tovra save show` and `tovra save set`: the save record read and changed through the
// real save store, for players' support and for tests.
//
//   tovra save show [--data-dir DIR] [--config FILE]
//       prints the record as JSON, keys sorted; integers and reals as stored (a real
//       always with a point or an exponent), texts, booleans and null as JSON.
//   tovra save set KEY VALUE [KEY VALUE]... [--data-dir DIR] [--config FILE]
//       VALUE is an integer (12), a real with a point (1700000000000.0) or a quoted
//       text ("\"abc\""), of the key's own type; the keys are changed and both copies
//       (the primary file and the secondary entry) are flushed.
// A bad key or value is a one-line error, exit 2, with nothing written.
#include <string>

#include "app/RecordRules.h"
#include "game/save/SaveValue.h"

// argv[1] is "save". Returns the exit code.
int runSaveTool(int argc, char** argv);

// Writes these keys into the save under `dataDir` (made when missing) and flushes both
// copies. False with a one-line message when the save cannot be written.
bool writeSaveValues(const std::string& dataDir, const save::Record& values, std::string& error);


// The record as the JSON that `save show` prints.
std::string saveRecordJson(const save::Record& record);
