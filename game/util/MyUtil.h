#pragma once
// Small static helpers every part of the game uses.
#include <string>

class MyUtil {
public:
    // A whole number drawn uniformly from min to max, both included (the one seeded generator).
    static int xGetRandom(int min, int max);
    // True when the system's language code is "ja".
    static bool checkJP();
    // Opens a URL in the system browser; never fails loudly.
    static void webOpen(const std::string& url);
};
