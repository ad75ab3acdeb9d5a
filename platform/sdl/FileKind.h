#pragma once
// What kind of file a stat(2) mode names, for messages: "the input file 'x' is a FIFO".
#include <sys/stat.h>

namespace platform::sdl {

inline const char* fileKindName(unsigned mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

}  // namespace platform::sdl
