/*
 * Turns a pattern number and a frame count into bullets for one enemy. tekiShot looks up the
 * pattern, stores a kept heading if this is its frame, then tests each row's beat; a row that is
 * due goes to fire, which spreads its bullets around one centre heading. A pattern with its own
 * function runs that last. Headings that must outlive a frame sit in the enemy's bulRadArray,
 * since the Shooter is rebuilt on each call.
 */
#include "game/enemy/TekiShotPro.h"

#include <vector>

#include "game/dungeon/CharaField.h"
#include "game/enemy/Angles.h"
#include "game/enemy/Beat.h"

using namespace enemy;

namespace {

// The speeds: one for all, one per bullet (in the order of i), or one per residue of the beat.
struct Speeds {
    // Says how v is indexed: Same reads v[0], PerBullet the bullet's place in the spread,
    // PerResidue the number the beat's match returned. As v holds five speeds, a PerBullet row can
    // spread at most five bullets, and a PerResidue row needs match results of 0 to 4.
    enum By { Same, PerBullet, PerResidue } by = Same;
    std::array<double, 5> v{};
};
constexpr Speeds speed(double s) { return {Speeds::Same, {s}}; }
constexpr Speeds perBullet(double a, double b, double c, double d, double e) { return {Speeds::PerBullet, {a, b, c, d, e}}; }
constexpr Speeds perResidue(double a, double b, double c, double d, double e) { return {Speeds::PerResidue, {a, b, c, d, e}}; }

struct ShotRow {
    Beat when;
    Heading heading;
    Spread spread;
    Speeds speeds;
    int kind = 1;
    double axl = 0;
};

// A heading kept in bulRadArray[0] on one frame, before that frame's rows fire.
struct Keep {
    // Keeping the heading lets later volleys hold one line however the creature moves, where a
    // kAim row aims afresh at each volley.
    enum What { Nothing, Aim, TowardMidline } what = Nothing;  // TowardMidline: toward (320, creature y)
    int frame = 0;
};
constexpr Keep keepAim(int frame) { return {Keep::Aim, frame}; }
constexpr Keep keepTowardMidline(int frame) { return {Keep::TowardMidline, frame}; }

struct Shooter {
    CharaField& field;
    Teki& teki;
    const Pibu2& pibu;
    int tekiNo;
    // Worked out from the current positions at each call, so a result that must stay fixed has to
    // be stored.
    double aim() const { return aimAt(teki.x, teki.y, pibu.x, pibu.y); }
    void shoot(double radians, double speed, int kind, double axl = 0) {
        field.shootTekiBullet(tekiNo, radians, speed, kind, axl);
    }
};

using Program = void (*)(Shooter& s, int cnt);

struct ShotPattern {
    std::vector<ShotRow> rows;
    Keep keep{};
    Program program = nullptr;
};

// 23: on frame 24 the aim and its opposite are kept, nothing fired; on every later even
// frame the first heading turns +11° and fires, then the second turns −11° and fires.
void counterSpirals(Shooter& s, int cnt) {
    // A reference, so the turns add up in the enemy from call to call; elements 0 and 1 are both
    // taken.
    auto& r = s.teki.bulRadArray;
    if (cnt == 24) {
        r[0] = s.aim();
        r[1] = r[0] + kPi;
    } else if (cnt > 24 && cnt % 2 == 0) {
        // The turn comes before the shot, so nothing flies along the kept aim itself: frame 26
        // fires at aim + 11° and aim + 169°, frame 28 at aim + 22° and aim + 158°.
        r[0] += deg(11);
        s.shoot(r[0], 5, 2);
        r[1] -= deg(11);
        s.shoot(r[1], 5, 2);
    }
}

// Shared by patterns 12 and 16. It stands above kPatterns because that table copies it while being
// built, and objects in one source file are initialised in order.
const ShotRow kWideningFans{residues(24, {0, 2, 4, 6, 8}), kAim, fan(5, deg(15)), perResidue(10, 11, 12, 13, 14), 2};

// Each row: {when, heading, spread, speeds, bullet kind, acceleration}.
const std::array<ShotPattern, TekiShotPro::SHOT_NUM> kPatterns{{
    /*  0 */ {{{every(8), kAim, single(), speed(7), 1}}},
    /*  1 */ {{{every(8), kAim, fan(3, 0.25), speed(5), 1}}},
    /*  2 */ {{{every(36), kAim, ring(30), speed(10), 1}}},
    /*  3 */ {{{every(24), kAim, single(), speed(10), 1}}},
    /*  4 */ {{{every(24), kAim, fan(3, 0.25), speed(10), 1}}},
    /*  5 */ {{{residues(72, {24}), kAim, fan(5, deg(9)), perBullet(15, 14, 13, 12, 11), 1}}},
    /*  6 */ {{{every(3), kRandomCone, single(), speed(6), 1}}},
    /*  7 */ {{{every(6), kAim, single(), speed(15), 1}}},
    /*  8 */ {{{every(12), kAim, single(), speed(10), 1}}},
    /*  9 */ {{{every(5), kAim, ring(30), speed(10), 1}}},
    /* 10 */ {{{every(3), fixedAt(1.5 * kPi), single(), speed(3), 3}}},
    /* 11 */ {{{residues(48, {0}, 48), fixedAt(0), ring(30), speed(3), 1},
               {residues(48, {8}, 48), fixedAt(0), ring(30), speed(7), 1},
               {residues(48, {16}, 48), fixedAt(0), ring(30), speed(11), 1}}},
    /* 12 */ {{kWideningFans}},
    /* 13 */ {{{every(6, 6), kKept, fan(5, deg(15)), speed(15), 1}}, keepAim(1)},
    /* 14 */ {{{every(6, 6), kKept, fan(7, deg(10)), speed(15), 1}}, keepTowardMidline(1)},
    /* 15 */ {{{residues(24, {0, 2, 4, 6, 8}), kAim, single(), perResidue(10, 11, 12, 13, 14), 2}}},
    /* 16 */ {{kWideningFans, {every(4), kAim, pair(deg(15)), speed(10), 1}}},
    /* 17 */ {{{every(2), kAim, single(), speed(0), 2, 0.3}}},
    /* 18 */ {{{residues(24, {0, 2, 4, 6, 8}, 24), kAim, fan(5, deg(5)), perResidue(2, 4, 6, 8, 10), 2, 0.4}}},
    /* 19 */ {{{every(24, 24), kAim, ring(24), speed(3), 2, 0.3},
               {every(3, 96), kRandomCone, single(), speed(2), 1}}},
    /* 20 */ {{{every(3, 12), kKept, fan(5, deg(72)), speed(15), 2}}, keepAim(12)},  // a five-pointed star
    /* 21 */ {{{once(24), kAim, ring(24), speed(3), 2}}},
    /* 22 */ {{{every(24, 24), kAim, ring(48), speed(12), 1, -0.5}}},
    /* 23 */ {{}, {}, counterSpirals},
    /* 24 */ {{{every(3), fixedAt(0.5 * kPi), single(), speed(3), 3}}},
    /* 25 */ {{{every(3), kAim, single(), speed(1), 2, 0.1}}},
    /* 26 */ {{{every(12), kAim, line(5), perBullet(10, 10.4, 10.8, 11.2, 11.6), 3}}},
    /* 27 */ {{{every(12), kAim, ring(48), speed(9), 1, -0.5}}},
    /* 28 */ {{{once(24), kAim, ring(30), speed(2), 1}}},
    /* 29 */ {{{every(3, 12), kAim, fan(5, deg(5)), speed(-3), 2, 0.4}}},
    /* 30 */ {{{every(12), kAim, line(5), perBullet(10, 11, 12, 13, 14), 3}}},
    /* 31 */ {{{every(1), kRandomCone, single(), speed(-2), 6, 0.3}}},
    /* 32 */ {{{every(12), kAim, line(5), perBullet(14, 14.4, 14.8, 15.2, 15.6), 3}}},
}};

void fire(Shooter& s, const ShotRow& row, int residue) {
    // Taken once per volley, so all its bullets share one centre, even when the heading is random.
    double centre = centreOf(row.heading, s.aim(), s.teki.bulRadArray[0]);
    for (int i = 0; i < row.spread.count; ++i) {
        const Speeds& sp = row.speeds;
        // In pattern 5 bullet 2 reads v[2] and flies at 13, each bullet having its own speed; in
        // pattern 12 a match result of 2 gives 12 to all five bullets of that fan.
        double v = sp.by == Speeds::PerBullet ? sp.v[size_t(i)] : sp.by == Speeds::PerResidue ? sp.v[size_t(residue)] : sp.v[0];
        s.shoot(row.spread.angle(centre, i), v, row.kind, row.axl);
    }
}

}  // namespace

void TekiShotPro::tekiShot(int shotNo, int tekiNo, int cnt) {
    // Also covers a call before any field is bound; this must precede the next line, which reads
    // tekiArray, a pointer set in the same binding as pibu.
    if (!pibu || pibu->stat == 0) return;
    if (shotNo < 0 || shotNo >= SHOT_NUM || tekiNo < 0 || tekiNo >= int(tekiArray->size())) return;
    Shooter s{*charaField, *(*tekiArray)[size_t(tekiNo)], *pibu, tekiNo};
    const ShotPattern& p = kPatterns[size_t(shotNo)];
    // Stored before the rows are tested, so a volley due on this same frame already uses the new
    // heading. An enemy at (100, 100) with the creature at y 500 keeps the direction to (320, 500)
    // under TowardMidline, whatever the creature's x.
    if (p.keep.what != Keep::Nothing && cnt == p.keep.frame)
        s.teki.bulRadArray[0] = p.keep.what == Keep::Aim ? s.aim() : aimAt(s.teki.x, s.teki.y, 320, s.pibu.y);
    // Rows are independent and may fire together: on frame 48 both rows of pattern 16 are due. A
    // negative match means the row is silent; 0 is a valid result.
    for (const ShotRow& row : p.rows) {
        int residue = row.when.match(cnt);
        if (residue >= 0) fire(s, row, residue);
    }
    if (p.program) p.program(s, cnt);
}
