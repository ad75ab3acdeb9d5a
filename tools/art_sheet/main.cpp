// art_sheet: draws contact sheets of the game's procedural art into PNG files, so the
// pictures can be looked at and reviewed. Usage: art_sheet [OUTPUT_DIR]
#include <cstdio>
#include <string>

#include "Png.h"
#include "content/art/Kusa.h"
#include "content/art/Palette.h"
#include "content/art/Pibu.h"
#include "content/art/PixelFont.h"
#include "content/art/Pixels.h"

using namespace content::art;
namespace pal = content::palette;

namespace {

std::string outDir = ".";

void save(const std::string& name, const engine::Image& im) {
    std::string path = outDir + "/" + name;
    if (!tools::writePng(path, im)) std::fprintf(stderr, "art_sheet: cannot write %s\n", path.c_str());
    else std::printf("%s (%d x %d)\n", path.c_str(), im.width, im.height);
}

void blitCell(engine::Image& dst, const engine::ImageRef& src, engine::Rect r, int x, int y) {
    compose(dst, *src, x, y, r);
}

// A lawn-coloured checker so sprites are seen where they will live.
void lawn(engine::Image& im, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (im.inside(x, y)) im.at(x, y) = ((x / 8 + y / 8) % 2) ? pal::kGrass : mix(pal::kGrass, pal::kGrassLight, 0.25);
}

void creatureSheet() {
    const int cell = kPibuCellSize + 8;
    engine::Image im(cell * 8 + 8, cell * kPibuCount + 8, pal::kPaper);
    lawn(im, 0, 0, im.width, im.height);
    auto atlas = pibuAtlas();
    for (int no = 0; no < kPibuCount; ++no)
        for (int look = 0; look < kPibuLooks; ++look)
            for (int f = 0; f < kPibuFrames; ++f)
                blitCell(im, atlas, pibuCell(no, PibuLook(look), f), 8 + (look * 2 + f) * cell, 8 + no * cell);
    save("pibu_sheet.png", im);
    save("pibu_sheet_x2.png", upscale(im, 2));
    save("pibu_atlas.png", *atlas);
}

void largeSheet() {
    const int s = kPibuLargeSize;
    engine::Image im(s * 5, s * 2 + 60, pal::kSkyPale);
    for (int no = 0; no < kPibuCount; ++no) compose(im, *pibuLarge(no), (no % 5) * s, (no / 5) * s);
    for (int no = 0; no < kPibuCount; ++no) compose(im, *pibuIcon(no), 10 + no * 40, s * 2 + 16);
    save("pibu_large.png", im);
}

void fontSheet() {
    const char* lines[] = {"わらうと くさが はえる", "タップしてスタート", "おすすめ プライバシー", "LINE ON OFF +1 +3 0123456789",
                           "ぴぶ ABCDEFGIKLMNOPRSTUVWY w ｗ ！ 、。× ♪", "リオンノミユウドサ ぱパバジズダ"};
    Pix p(460, 8 + 26 * 6, pal::kSkyPale);
    int y = 3;
    for (const char* l : lines) {
        p.blit(pixelText(l, {pal::kWhite, pal::kInk, pal::kSkyDeep, 1}), 2, y);
        y += 26;
    }
    save("font_sheet.png", p.toImage(2));
    Pix plain(260, 8 + 12 * 6, pal::kPaper);
    y = 3;
    for (const char* l : lines) {
        drawPixelText(plain, 2, y, l, pal::kInk, 2);
        y += 12;
    }
    save("font_plain.png", plain.toImage(4));
}

// A patch of lawn with the real grid spacing: tufts, fever tufts, creatures, pop-ups.
void lawnSheet() {
    engine::Image im(640, 420, pal::kGrass);
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            if (((x / 4) * 7 + (y / 4) * 13) % 23 == 0) im.at(x, y) = mix(pal::kGrass, pal::kGrassLight, 0.5);
    auto k1 = kusaBD1(), k2 = kusaBD2();
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 15; ++c) {
            if ((r * 7 + c * 3) % 5 == 0) continue;
            double x = 50 + 18 + 36 * c, y = 12.7 + 25.4545 * r;
            auto& k = (r >= 8 && c % 3 == 0) ? k2 : k1;
            compose(im, *k, int(x) - kKusaWidth / 2, int(y) - kKusaHeight / 2);
        }
    auto atlas = pibuAtlas();
    auto a = pibuAnchor();
    for (int no = 0; no < kPibuCount; ++no) {
        int x = 60 + no * 56, y = 360;
        compose(im, *atlas, x - int(a.x), y - int(a.y), pibuCell(no, PibuLook(no % 4), 0));
    }
    for (int i = 0; i < 8; ++i) {
        auto t = tensuuImage(i % 2 ? 3 : 1);
        auto pose = tensuuPose(2 + i * 2);
        compose(im, *t, 80 + i * 60 - t->width / 2, 300 + int(pose.dy) - t->height / 2);
    }
    save("lawn_sheet.png", im);
    save("kusa_x4.png", [] {
        engine::Image z(kKusaWidth * 2 + 12, kKusaHeight + 8, pal::kGrass);
        compose(z, *kusaBD1(), 4, 4);
        compose(z, *kusaBD2(), kKusaWidth + 8, 4);
        return upscale(z, 4);
    }());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) outDir = argv[1];
    creatureSheet();
    largeSheet();
    fontSheet();
    lawnSheet();
    return 0;
}
