/*
 * Encodes a picture to PNG in memory by giving SDL_image a stream whose callbacks write into a
 * byte vector; savePng then hands the finished bytes to replaceFile, so a failed encoding never
 * touches the disk.
 */
#include "platform/sdl/PngFile.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

#include "platform/sdl/OutputFile.h"

namespace platform::sdl {

namespace {
// An SDL stream that appends to a byte vector (with seeks, for encoders that go back).
struct VectorStream {
    // Borrowed from the caller, and must outlive the stream.
    std::vector<uint8_t>* out;
    size_t pos = 0;
};
Sint64 vsSize(SDL_RWops* rw) { return Sint64(static_cast<VectorStream*>(rw->hidden.unknown.data1)->out->size()); }
Sint64 vsSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* v = static_cast<VectorStream*>(rw->hidden.unknown.data1);
    // With 100 bytes and pos 40, RW_SEEK_CUR by -10 gives 30. Going past the end is allowed; the
    // vector grows only at the next write, with zeros in the gap.
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(v->pos) : Sint64(v->out->size());
    if (base + offset < 0) return -1;
    v->pos = size_t(base + offset);
    return Sint64(v->pos);
}
// The stream is write-only, so a read reports no objects.
size_t vsRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t vsWrite(SDL_RWops* rw, const void* p, size_t size, size_t num) {
    auto* v = static_cast<VectorStream*>(rw->hidden.unknown.data1);
    size_t n = size * num;
    // Grows only when needed: at pos 90 of 100 bytes, writing 20 resizes to 110, while a write
    // after seeking back overwrites in place. The result counts objects, not bytes, as SDL2
    // expects.
    if (v->out->size() < v->pos + n) v->out->resize(v->pos + n);
    std::memcpy(v->out->data() + v->pos, p, n);
    v->pos += n;
    return num;
}
int vsClose(SDL_RWops* rw) {
    // Frees only the SDL_RWops; the vector stays with the caller.
    SDL_FreeRW(rw);
    return 0;
}
}  // namespace

bool encodePng(const engine::Image& img, std::vector<uint8_t>& out, std::string& error) {
    // Widened to size_t before multiplying, so large sizes do not overflow int.
    if (img.width <= 0 || img.height <= 0 ||
        img.pixels.size() < static_cast<size_t>(img.width) * static_cast<size_t>(img.height)) {
        error = "no picture to encode";
        return false;
    }
    // The surface borrows the pixels without copying, so `img` must outlive it; rows are packed at
    // 4 bytes a pixel.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(img.pixels.data()), img.width, img.height, 32, img.width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        error = std::string("cannot wrap the picture: ") + SDL_GetError();
        return false;
    }
    out.clear();
    VectorStream v{&out};
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(s);
        error = std::string("cannot encode the picture: ") + SDL_GetError();
        return false;
    }
    rw->size = vsSize;
    rw->seek = vsSeek;
    rw->read = vsRead;
    rw->write = vsWrite;
    rw->close = vsClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &v;
    // The final 1 makes SDL_image close the stream, through vsClose, on success or failure, so
    // `rw` is not freed again here.
    int rc = IMG_SavePNG_RW(s, rw, 1);
    SDL_FreeSurface(s);
    if (rc != 0) {
        error = std::string("cannot encode the picture: ") + IMG_GetError();
        return false;
    }
    return true;
}

bool savePng(const engine::Image& img, const std::string& path, std::string& error) {
    std::vector<uint8_t> png;
    if (!encodePng(img, png, error)) return false;
    return replaceFile(path, "screenshot", png, error);
}

}  // namespace platform::sdl
