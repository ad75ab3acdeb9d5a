#pragma once
// How every scene reads the save record. One rule for all readers:
//
//   a key is used when it is present and its value, converted, is not below the reader's
//   lower bound; otherwise the reader keeps its default.
//
// - Present: the record holds the key with any value but undefined (a stored null is
//   present and reads as 0).
// - Read as integer: converted to a 32-bit integer with the fraction cut off. A text is
//   read as a number ("1" is 1, " 2.5 " is 2, "0x10" is 16); a text that is no number,
//   null, false, an array, an object or a picture is 0; true is 1. Reals outside the
//   32-bit range wrap around like any 32-bit conversion; NaN and infinities are 0.
// - Read as real: converted to a double (texts as above, null 0, true 1). A value that is
//   no number (a text like "abc", an array ...) is never used: the reader keeps its default.
//
//   int lv = save::readInt(so->data, "lv", 1, 0);          // default 1, used when >= 0
//   double t = save::readReal(so->data, "lastFeverTime", -1);
//   so->data["lv"] = lv; so->flush();
#include <cstdint>
#include <limits>
#include <string_view>

#include "game/save/SaveValue.h"

namespace save {

bool isPresent(const Record& record, std::string_view key);

int32_t toInt32(double d);
int32_t toInt(const Value& v);
double toReal(const Value& v);  // NaN for a value that is no number
// A text read as a number: blanks around it are ignored, "" is 0, "0x" hex is allowed,
// "Infinity" and "-Infinity" are the infinities; anything else is NaN.
double textToNumber(std::string_view text);

inline constexpr int32_t kNoBound = std::numeric_limits<int32_t>::min();

int32_t readInt(const Record& record, std::string_view key, int32_t fallback, int32_t lowerBound = kNoBound);
double readReal(const Record& record, std::string_view key, double fallback,
                double lowerBound = -std::numeric_limits<double>::infinity());

}  // namespace save
