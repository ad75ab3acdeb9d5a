#pragma once
// Reading the runner's text inputs (input scripts, settings files) and quoting what they
// hold in one-line error messages.
#include <cstddef>
#include <string>
#include <string_view>

// The largest input script or settings file read: 64 MiB.
constexpr size_t kMaxTextFileBytes = size_t(64) << 20;

// Reads a whole file that is not a directory (pipes and devices are read as streams), at
// most kMaxTextFileBytes. False with a one-line message naming `what` and the path.
bool readTextFile(const std::string& path, const char* what, std::string& text, std::string& error);

// `s` for a message, in single quotes: at most 80 characters (UTF-8), longer text ends in
// "...", control bytes and bytes that are not UTF-8 written as \t, \n, \r or \xNN.
std::string quoteText(std::string_view s);
