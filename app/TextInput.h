#pragma once
// Reading the runner's text inputs (input scripts, settings files, replays) and quoting
// what they hold in one-line error messages.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/QuoteText.h"

// The largest input script, settings file or replay read: 64 MiB.
constexpr size_t kMaxTextFileBytes = size_t(64) << 20;

// Reads a whole regular file of at most kMaxTextFileBytes. The file is opened without
// blocking and its type checked before a byte is read, so a FIFO, a device, a socket or a
// directory is refused at once (the null device alone reads as an empty file); an empty
// path is refused too. False with a one-line
// message naming `what` and the path.
bool readTextFile(const std::string& path, const char* what, std::string& text, std::string& error);

using engine::quoteText;
