#include "content/art/Kusa.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include "content/art/Palette.h"
#include "content/art/PixelFont.h"
#include "content/art/Pixels.h"

namespace content::art {
namespace pal = content::palette;

namespace {

constexpr int kW = kKusaWidth / kKusaScale;   // 20 design pixels
constexpr int kH = kKusaHeight / kKusaScale;  // 18

struct Colours {
    uint32_t fill, light, dark;
};

// A stroke from a to b whose half-width goes from wa to wb.
void stroke(Pix& p, engine::Point a, engine::Point b, double wa, double wb, uint32_t c) {
    double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    double nx = -dy / len, ny = dx / len;
    p.polygon({{a.x + nx * wa, a.y + ny * wa}, {b.x + nx * wb, b.y + ny * wb},
               {b.x - nx * wb, b.y - ny * wb}, {a.x - nx * wa, a.y - ny * wa}}, c);
}

// The letter w grown as grass: two outer blades, a shorter middle one, joined at two
// rounded valleys, with a few short blades at its feet.
Pix tuft(const Colours& c) {
    Pix p(kW, kH);
    const engine::Point tipL{1.5, 1.0}, tipM{11.0, 4.6}, tipR{20.5, 1.0};
    const engine::Point v1{6.9, 13.6}, v2{15.1, 13.6};
    const double w = 1.6;
    stroke(p, v1, tipL, w, 0.3, c.fill);
    stroke(p, v1, tipM, w, 0.45, c.fill);
    stroke(p, v2, tipM, w, 0.45, c.fill);
    stroke(p, v2, tipR, w, 0.3, c.fill);
    p.circle(v1.x, v1.y - 0.2, w + 0.15, c.fill);
    p.circle(v2.x, v2.y - 0.2, w + 0.15, c.fill);
    // light on the left edges, shade on the right and along the bottom
    Pix shaded = p;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (!p.opaque(x, y)) continue;
            if (!p.opaque(x + 1, y) || y >= 14) shaded.put(x, y, c.dark);
            else if (!p.opaque(x - 1, y)) shaded.put(x, y, c.light);
        }
    shaded.outline(pal::kInk);
    // planted: a soft shadow under the valleys
    Pix out(kW, kH);
    out.ellipse(11, 16.2, 8.5, 1.5, withAlpha(pal::kInk, 0x30));
    out.blit(shaded, 0, 0);
    return out;
}

Pix sparkle(uint32_t core, uint32_t ray) {
    Pix s(5, 5);
    s.pattern(0, 0, {"..r..", "..r..", "rrcrr", "..r..", "..r.."}, {{'c', core}, {'r', ray}});
    return s;
}

}  // namespace

Pix kusaPix(int kind) {
    if (kind != 2) return tuft({0xFF8FD966, pal::kGrassPale, pal::kGrassDark});
    Pix p(kW, kH);
    // a soft golden halo behind the tuft
    p.ellipse(11, 10, 10.5, 8, withAlpha(pal::kGoldPale, 0x70));
    Pix t = tuft({pal::kGold, pal::kGoldPale, pal::kGoldDark});
    p.blit(t, 0, 0);
    // sparkles around the tips, and a glint on the blades
    Pix big = sparkle(pal::kWhite, pal::kGoldPale);
    big.outline(pal::kGoldDark);
    p.blit(big, 4, -1);
    p.blit(big, 15, 4);
    p.pattern(0, 12, {".w.", "w.w", ".w."}, {{'w', pal::kWhite}});
    p.put(19, 13, pal::kWhite);
    return p;
}

engine::ImageRef kusaBD1() {
    static const engine::ImageRef img = std::make_shared<engine::Image>(kusaPix(1).toImage(kKusaScale));
    return img;
}

engine::ImageRef kusaBD2() {
    static const engine::ImageRef img = std::make_shared<engine::Image>(kusaPix(2).toImage(kKusaScale));
    return img;
}

engine::ImageRef tensuuImage(int points) {
    static std::mutex m;
    static std::map<int, engine::ImageRef> cache;
    points = std::clamp(points, 0, 99999);
    std::lock_guard lock(m);
    auto& slot = cache[points];
    if (!slot) {
        bool rich = points >= 3;
        PixelTextStyle st;
        st.fill = rich ? pal::kGold : pal::kWhite;
        st.ink = pal::kInk;
        st.shadow = rich ? pal::kGoldDark : pal::kGrassDeep;
        st.spacing = 0;
        st.weight = 2;
        Pix p = pixelText("+" + std::to_string(points), st);
        slot = std::make_shared<engine::Image>(p.toImage(1));
    }
    return slot;
}

TensuuPose tensuuPose(int frame) {
    TensuuPose pose;
    if (frame <= 1 || frame > kTensuuFrames) {
        pose.visible = false;
        pose.alpha = 0;
        return pose;
    }
    const int t = frame - 2;  // 0 … 15
    // pop: grow past full size and settle in the first four frames
    static const double popScale[] = {0.6, 1.25, 1.1, 1.0};
    pose.scale = t < 4 ? popScale[t] : 1.0;
    // rise quickly, then drift
    pose.dy = -(6 + 22 * (1 - std::pow(1 - t / 15.0, 2)));
    // full for ten frames, then fade out over the last six
    pose.alpha = t < 10 ? 1.0 : std::max(0.0, 1.0 - (t - 9) / 6.0);
    return pose;
}

}  // namespace content::art
