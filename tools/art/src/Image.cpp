/*
 * Moves pixels from cairo surfaces to PNG files through one zero-initialised RGBA buffer. The
 * fromSurface overloads turn premultiplied ARGB words into straight-alpha bytes, the editing
 * methods work on those bytes, and writePng hands them to libpng row by row. Rows are w_ * 4 bytes
 * with no padding, which the row-wise copies rely on. Rectangles given to fromSurface and crop may
 * reach outside the source, because skipped pixels simply keep their zeros.
 */
#include "Image.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace vt::art {

Image Image::fromSurface(cairo_surface_t* s) {
    return fromSurface(s, {0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)});
}

Image Image::fromSurface(cairo_surface_t* s, IRect r) {
    // Cairo may still hold pending drawing, so the flush has to come before the pixel memory is
    // read.
    cairo_surface_flush(s);
    const int sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* src = cairo_image_surface_get_data(s);
    Image img(r.w, r.h);
    for (int y = 0; y < r.h; ++y) {
        const int sy = r.y + y;
        if (sy < 0 || sy >= sh) continue;
        // Rows are stepped by cairo's stride, which can exceed sw * 4. ARGB32 pixels are
        // native-endian words, so channels are taken by shifts, not byte positions.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(sy) * stride);
        for (int x = 0; x < r.w; ++x) {
            const int sx = r.x + x;
            if (sx < 0 || sx >= sw) continue;
            const uint32_t p = row[sx];
            const uint32_t a = p >> 24;
            uint8_t* d = img.at(x, y);
            if (a == 0) continue;
            // Divides by alpha with rounding: c = 64 at a = 128 gives (64 * 255 + 64) / 128 = 128.
            // The zero-alpha skip above keeps the divisor valid, and min caps a colour that
            // exceeds its alpha.
            auto un = [a](uint32_t c) { return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
            d[0] = un((p >> 16) & 255);
            d[1] = un((p >> 8) & 255);
            d[2] = un(p & 255);
            d[3] = static_cast<uint8_t>(a);
        }
    }
    return img;
}

IRect Image::contentBounds(int threshold) const {
    // The box starts inverted, so x1 stays -1 when no pixel passes the threshold. x1 and y1 are
    // inclusive, hence the + 1 in the returned size.
    int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
    for (int y = 0; y < h_; ++y) {
        const uint8_t* row = at(0, y);
        for (int x = 0; x < w_; ++x) {
            if (row[x * 4 + 3] > threshold) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Image Image::crop(IRect r) const {
    Image out(r.w, r.h);
    for (int y = 0; y < r.h; ++y) {
        int sy = r.y + y;
        if (sy < 0 || sy >= h_) continue;
        for (int x = 0; x < r.w; ++x) {
            int sx = r.x + x;
            if (sx < 0 || sx >= w_) continue;
            std::memcpy(out.at(x, y), at(sx, sy), 4);
        }
    }
    return out;
}

void Image::blit(const Image& src, int x, int y) {
    for (int j = 0; j < src.h_; ++j) {
        int dy = y + j;
        if (dy < 0 || dy >= h_) continue;
        // Clips the columns to this image: x = -3 with a 10-pixel source and a wider target gives
        // x0 = 0 and x1 = 7, read from source column 3. Pixels are overwritten, alpha included,
        // not blended.
        int x0 = std::max(0, x), x1 = std::min(w_, x + src.w_);
        if (x1 <= x0) continue;
        std::memcpy(at(x0, dy), src.at(x0 - x, j), static_cast<size_t>(x1 - x0) * 4);
    }
}

void Image::bleed(int passes) {
    // A pass reads px_ and writes next, so colour spreads one pixel per pass whatever the scan
    // direction. Filled pixels keep alpha 0.
    std::vector<uint8_t> next;
    for (int pass = 0; pass < passes; ++pass) {
        next = px_;
        bool changed = false;
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                const uint8_t* p = at(x, y);
                if (p[3] != 0 || (p[0] | p[1] | p[2]) != 0) continue;  // visible or already bled
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if ((dx | dy) == 0 || nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
                        const uint8_t* q = at(nx, ny);
                        if (q[3] == 0 && (q[0] | q[1] | q[2]) == 0) continue;
                        r += q[0];
                        g += q[1];
                        b += q[2];
                        ++n;
                    }
                }
                if (n == 0) continue;
                uint8_t* d = &next[(static_cast<size_t>(y) * w_ + x) * 4];
                d[0] = static_cast<uint8_t>(r / n);
                d[1] = static_cast<uint8_t>(g / n);
                d[2] = static_cast<uint8_t>(b / n);
                // pure black stays distinguishable from "unset" by nudging it
                if ((d[0] | d[1] | d[2]) == 0) d[2] = 1;
                changed = true;
            }
        }
        px_.swap(next);
        if (!changed) break;
    }
}

void Image::extrudeAround(IRect r, int pad, bool wrapX) {
    for (int y = r.y - pad; y < r.y + r.h + pad; ++y) {
        if (y < 0 || y >= h_) continue;
        int sy = std::clamp(y, r.y, r.y + r.h - 1);
        for (int x = r.x - pad; x < r.x + r.w + pad; ++x) {
            if (x < 0 || x >= w_) continue;
            if (x >= r.x && x < r.x + r.w && y == sy) continue;
            int sx;
            // The second modulo keeps the offset non-negative: with r.x = 10 and r.w = 8, x = 9
            // gives (-1 + 8) % 8 = 7 and reads column 17, the right edge. r must be non-empty and
            // lie inside the image.
            if (wrapX) sx = r.x + ((x - r.x) % r.w + r.w) % r.w;
            else sx = std::clamp(x, r.x, r.x + r.w - 1);
            std::memcpy(at(x, y), at(sx, sy), 4);
        }
    }
}

uint64_t Image::hash() const {
    // The size goes into the seed, so equal bytes in different shapes, such as blank 4x1 and 2x2
    // images, hash differently.
    uint64_t h = 1469598103934665603ull ^ (static_cast<uint64_t>(w_) << 32 | static_cast<uint32_t>(h_));
    for (uint8_t b : px_) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

void Image::writePng(const std::string& path, int zlibLevel) const {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not start writing " + path);
    }
    // libpng reports errors by jumping back here, where its structs are freed before the throw;
    // the unique_ptr then closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed writing " + path);
    }
    png_init_io(png, f.get());
    png_set_compression_level(png, zlibLevel);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w_), static_cast<png_uint_32>(h_), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h_; ++y) png_write_row(png, const_cast<png_bytep>(at(0, y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

bool Image::readPngSize(const std::string& path, int& w, int& h) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return false;
    unsigned char hdr[24];
    if (std::fread(hdr, 1, sizeof hdr, f.get()) != sizeof hdr) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(hdr, sig, 8) != 0 || std::memcmp(hdr + 12, "IHDR", 4) != 0) return false;
    // PNG numbers are big-endian: bytes 0 0 2 0 read as 512. The signature, chunk length and chunk
    // type take the first 16 bytes, so width sits at 16 and height at 20.
    auto be = [&](int o) { return (hdr[o] << 24) | (hdr[o + 1] << 16) | (hdr[o + 2] << 8) | hdr[o + 3]; };
    w = be(16);
    h = be(20);
    return w > 0 && h > 0;
}

}  // namespace vt::art
