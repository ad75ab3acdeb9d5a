#include "platform/sdl/SdlText.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/Log.h"

namespace platform::sdl {

namespace {

const char* const kFonts[] = {
    "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

bool readable(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return f.good() && f.peek() != std::ifstream::traits_type::eof();
}

// One UTF-8 character at `i`: its code point and byte length (a stray byte counts as one).
char32_t decode(std::string_view s, size_t i, size_t& len) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        len = 1;
        return 0xFFFD;
    }
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 2) {
            len = 1;
            return 0xFFFD;
        }
        cp = cp << 6 | (cc & 0x3F);
    }
    len = n;
    return cp;
}

// Characters that may not begin a line: closing brackets and punctuation, small kana,
// the long-vowel and iteration marks.
bool noLineStart(char32_t c) {
    static const std::u32string_view set =
        U"、。，．・：；？！゛゜ヽヾゝゞ々ー」』）］｝〕〉》】〙〗〟’”»ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
        U"ㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ…‥〜～｡､｣ﾞﾟｰｧｨｩｪｫｯｬｭｮ)]},.!?:;";
    return set.find(c) != std::u32string_view::npos;
}

// Characters that may not end a line: opening brackets.
bool noLineEnd(char32_t c) {
    static const std::u32string_view set = U"「『（［｛〔〈《【〘〖〝‘“«｢([{";
    return set.find(c) != std::u32string_view::npos;
}

bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// A character that stands alone for breaking: Japanese and other wide scripts break
// between any two characters. Latin letters, digits and ASCII punctuation form words.
bool standsAlone(char32_t c) {
    return c >= 0x2E80 || (c >= 0x80 && (noLineStart(c) || noLineEnd(c))) || (c >= 0x2000 && c <= 0x206F);
}

// Paints `s` (white text; its alpha is the coverage) onto `img` at (dx, dy) in `color`.
void composite(engine::Image& img, SDL_Surface* s, int dx, int dy, uint32_t color) {
    SDL_Surface* conv = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!conv) return;
    if (SDL_MUSTLOCK(conv)) SDL_LockSurface(conv);
    const uint32_t rgb = color & 0xFFFFFFu;
    const unsigned ca = color >> 24;
    const double sr = (color >> 16) & 255, sg = (color >> 8) & 255, sb = color & 255;
    for (int y = 0; y < conv->h; ++y) {
        int iy = dy + y;
        if (iy < 0 || iy >= img.height) continue;
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch);
        for (int x = 0; x < conv->w; ++x) {
            int ix = dx + x;
            if (ix < 0 || ix >= img.width) continue;
            unsigned cov = row[x] >> 24;
            if (!cov) continue;
            unsigned sa = cov * ca / 255;
            if (!sa) continue;
            uint32_t& d = img.at(ix, iy);
            unsigned da = d >> 24;
            if (da == 0 || sa == 255) {
                d = sa << 24 | rgb;
                continue;
            }
            // Straight-alpha "over".
            double fs = sa / 255.0, fd = da / 255.0 * (1 - fs), oa = fs + fd;
            auto ch = [&](double s_, int shift) {
                return static_cast<uint32_t>(std::lround((s_ * fs + ((d >> shift) & 255) * fd) / oa)) & 255u;
            };
            d = static_cast<uint32_t>(std::lround(oa * 255)) << 24 | ch(sr, 16) << 16 | ch(sg, 8) << 8 | ch(sb, 0);
        }
    }
    if (SDL_MUSTLOCK(conv)) SDL_UnlockSurface(conv);
    if (conv != s) SDL_FreeSurface(conv);
}

int measure(TTF_Font* f, std::string_view text) {
    if (text.empty()) return 0;
    std::string t(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, t.c_str(), &w, &h) != 0) return 0;
    return w;
}

}  // namespace

std::string SdlText::findFont() {
    if (const char* env = std::getenv("TOVRA_FONT"); env && *env) {
        if (readable(env)) return env;
        engine::logOnce("font-env", std::string("text: TOVRA_FONT is not a readable file: ") + env);
    }
    for (const char* p : kFonts)
        if (readable(p)) return p;
    return {};
}

SdlText::SdlText(std::string fontPath, size_t cacheBytes) : fontPath_(std::move(fontPath)), cacheLimit_(cacheBytes) {
    if (fontPath_.empty()) fontPath_ = findFont();
    if (fontPath_.empty()) {
        error_ = "no font found (install fonts-vlgothic or set TOVRA_FONT)";
        return;
    }
    std::ifstream f(fontPath_, std::ios::binary);
    fontData_.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    if (fontData_.empty()) {
        error_ = "cannot read the font " + fontPath_;
        return;
    }
    if (TTF_Init() != 0) {
        error_ = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return;
    }
    ttfInit_ = true;
    if (!font(24, false, 0)) error_ = "cannot open the font " + fontPath_ + ": " + TTF_GetError();
}

SdlText::~SdlText() {
    lru_.clear();
    index_.clear();
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
    if (ttfInit_) TTF_Quit();
}

TTF_Font* SdlText::font(int px, bool bold, int outline) {
    auto key = std::make_tuple(px, bold, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (!ttfInit_ || fontData_.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(fontData_.data(), static_cast<int>(fontData_.size()));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (!f) {
        engine::logOnce("font-open", std::string("text: cannot open the font: ") + TTF_GetError());
        return nullptr;
    }
    if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    if (outline > 0) TTF_SetFontOutline(f, outline);
    fonts_[key] = f;
    return f;
}

std::vector<std::pair<std::string, int>> SdlText::layout(std::string_view text, TTF_Font* f, int maxWidth) {
    std::vector<std::pair<std::string, int>> out;
    size_t pos = 0;
    while (true) {
        size_t nl = text.find('\n', pos);
        std::string_view para = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);

        if (maxWidth <= 0 || para.empty()) {
            out.emplace_back(std::string(para), measure(f, para));
        } else {
            // Units: a Latin word with its trailing spaces, or one standalone character.
            struct Unit {
                size_t begin, contentEnd, end;
                char32_t first, last;
            };
            std::vector<Unit> units;
            bool wordOpen = false;
            for (size_t i = 0; i < para.size();) {
                size_t len;
                char32_t c = decode(para, i, len);
                if (isSpace(c)) {
                    if (units.empty()) units.push_back({i, i + len, i + len, c, c});  // leading indent
                    else units.back().end = i + len;
                    wordOpen = false;
                } else if (standsAlone(c)) {
                    units.push_back({i, i + len, i + len, c, c});
                    wordOpen = false;
                } else if (wordOpen && units.back().end == units.back().contentEnd) {
                    units.back().contentEnd = units.back().end = i + len;
                    units.back().last = c;
                } else {
                    units.push_back({i, i + len, i + len, c, c});
                    wordOpen = true;
                }
                i += len;
            }
            // Break opportunities: before unit k unless the rules glue it to unit k-1.
            struct Break {
                size_t contentEnd, next;
            };
            std::vector<Break> breaks;
            for (size_t k = 1; k < units.size(); ++k) {
                const Unit& prev = units[k - 1];
                bool glued = noLineStart(units[k].first) || (noLineEnd(prev.last) && prev.end == prev.contentEnd);
                if (!glued) breaks.push_back({prev.contentEnd, units[k].begin});
            }
            breaks.push_back({units.back().contentEnd, para.size()});

            size_t start = 0, b = 0;
            while (start < para.size()) {
                // The furthest break whose line still fits.
                long best = -1;
                int bestW = 0;
                for (size_t k = b; k < breaks.size(); ++k) {
                    if (breaks[k].next <= start) continue;
                    int w = measure(f, para.substr(start, breaks[k].contentEnd - start));
                    if (w > maxWidth) break;
                    best = static_cast<long>(k);
                    bestW = w;
                }
                if (best >= 0) {
                    const Break& br = breaks[static_cast<size_t>(best)];
                    out.emplace_back(std::string(para.substr(start, br.contentEnd - start)), bestW);
                    start = br.next;
                    b = static_cast<size_t>(best) + 1;
                    continue;
                }
                // Even the first piece is too wide: cut it by characters (at least one).
                size_t end = start, len = 0;
                decode(para, end, len);
                end += len;
                int w = measure(f, para.substr(start, end - start));
                while (end < para.size()) {
                    decode(para, end, len);
                    int w2 = measure(f, para.substr(start, end + len - start));
                    if (w2 > maxWidth) break;
                    end += len;
                    w = w2;
                }
                out.emplace_back(std::string(para.substr(start, end - start)), w);
                start = end;
                while (start < para.size() && (para[start] == ' ' || para[start] == '\t')) ++start;
            }
        }
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return out;
}

std::vector<std::string> SdlText::lines(std::string_view utf8, const engine::TextStyle& style, int wrapWidth) {
    std::vector<std::string> out;
    int px = std::max(1, static_cast<int>(std::lround(style.size)));
    int ow = style.outline && style.outlineWidth > 0 ? style.outlineWidth : 0;
    TTF_Font* f = font(px, style.bold, 0);
    if (!f) return out;
    for (auto& [text, w] : layout(utf8, f, wrapWidth > 0 ? std::max(1, wrapWidth - 2 * ow) : 0)) out.push_back(text);
    return out;
}

engine::ImageRef SdlText::draw(std::string_view utf8, const engine::TextStyle& style, int wrapWidth) {
    int px = std::max(1, static_cast<int>(std::lround(style.size)));
    int ow = style.outline && style.outlineWidth > 0 ? style.outlineWidth : 0;
    TTF_Font* f = font(px, style.bold, 0);
    TTF_Font* of = ow ? font(px, style.bold, ow) : nullptr;
    if (!f || (ow && !of)) return nullptr;

    int avail = wrapWidth > 0 ? std::max(1, wrapWidth - 2 * ow) : 0;
    auto ls = layout(utf8, f, avail);
    int widest = 0;
    for (auto& l : ls) widest = std::max(widest, l.second);
    int area = std::max(avail, widest);
    int skip = TTF_FontLineSkip(f), fh = TTF_FontHeight(f);
    int step = std::max(1, skip + static_cast<int>(std::lround(style.leading)));
    int n = static_cast<int>(ls.size());
    auto img = std::make_shared<engine::Image>(std::max(1, area + 2 * ow), (n - 1) * step + std::max(skip, fh) + 2 * ow, 0u);

    const SDL_Color white{255, 255, 255, 255};
    for (int i = 0; i < n; ++i) {
        const auto& [text, w] = ls[static_cast<size_t>(i)];
        if (text.empty()) continue;
        int x = style.align == engine::TextAlign::Center ? (area - w) / 2
                : style.align == engine::TextAlign::Right ? area - w
                                                          : 0;
        int y = i * step;
        if (of) {
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(of, text.c_str(), white)) {
                composite(*img, s, x, y, style.outline);
                SDL_FreeSurface(s);
            }
        }
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), white)) {
            composite(*img, s, x + ow, y + ow, style.color);
            SDL_FreeSurface(s);
        }
    }
    ++rendered_;
    return img;
}

engine::ImageRef SdlText::render(std::string_view utf8, const engine::TextStyle& style, int wrapWidth) {
    if (utf8.empty()) return nullptr;
    if (!ok()) {
        engine::logOnce("text-broken", "text: " + error_);
        return nullptr;
    }
    std::string key(utf8);
    key.push_back('\0');
    auto put = [&key](const auto& v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(style.size);
    put(style.color);
    put(style.bold);
    put(style.align);
    put(style.leading);
    put(style.outline);
    put(style.outlineWidth);
    put(wrapWidth);
    if (auto it = index_.find(key); it != index_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->image;
    }
    engine::ImageRef img = draw(utf8, style, wrapWidth);
    if (!img) return nullptr;
    size_t bytes = img->pixels.size() * sizeof(uint32_t);
    lru_.push_front({key, img, bytes});
    index_.emplace(std::move(key), lru_.begin());
    cacheBytes_ += bytes;
    while (cacheBytes_ > cacheLimit_ && lru_.size() > 1) {
        cacheBytes_ -= lru_.back().bytes;
        index_.erase(lru_.back().key);
        lru_.pop_back();
    }
    return img;
}

}  // namespace platform::sdl
