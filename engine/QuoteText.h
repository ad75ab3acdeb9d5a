#pragma once
// Text from outside (a file's line, a path, a command-line word) quoted for a one-line
// message: in single quotes, at most 80 characters (UTF-8), longer text ends in "...",
// control bytes and bytes that are not UTF-8 written as \t, \n, \r or \xNN.
#include <string>
#include <string_view>

namespace engine {

std::string quoteText(std::string_view s);

// True when `s` is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool isUtf8(std::string_view s);

}  // namespace engine
