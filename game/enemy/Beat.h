#pragma once
// When a shot row fires, from the shooter's frame counter cnt: on the frames whose cnt
// leaves one of a few residues when divided by the period, from a first frame on, or on
// one frame only. Enemies count from 1; a boss phase after the first starts at 0, so a
// row that fires on every Nth frame from 0 also fires on that phase's first frame.
#include <array>
#include <initializer_list>

struct Beat {
    int period = 1;                   // 0: the single frame `from`
    std::array<int, 5> residues{0};   // cnt mod period, in the order speeds follow
    int residueCount = 1;
    int from = 0;                     // no frame before this one fires

    // The position of cnt's residue in `residues`, or −1 when the row is silent.
    constexpr int match(int cnt) const {
        if (cnt < from) return -1;
        if (period == 0) return cnt == from ? 0 : -1;
        for (int i = 0; i < residueCount; ++i)
            if (cnt % period == residues[size_t(i)]) return i;
        return -1;
    }
    constexpr bool fires(int cnt) const { return match(cnt) >= 0; }
};

// Every nth frame (cnt a multiple of n), from frame `from` on.
constexpr Beat every(int n, int from = 0) { return Beat{n, {0}, 1, from}; }
// The frames whose cnt mod n is one of `rs`, from frame `from` on.
constexpr Beat residues(int n, std::initializer_list<int> rs, int from = 0) {
    Beat b{n, {}, 0, from};
    for (int r : rs) b.residues[size_t(b.residueCount++)] = r;
    return b;
}
// Frame f only.
constexpr Beat once(int f) { return Beat{0, {0}, 1, f}; }
