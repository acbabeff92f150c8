#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <cairo.h>

namespace vt::art {

struct IRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

// 8-bit RGBA with straight alpha, the format the atlas pages are written in.
class Image {
public:
    Image() = default;
    Image(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0) {}

    // Copies a region of a cairo ARGB32 surface, undoing cairo's premultiplication.
    static Image fromSurface(cairo_surface_t* s, IRect r);
    static Image fromSurface(cairo_surface_t* s);

    int width() const { return w_; }
    int height() const { return h_; }
    uint8_t* at(int x, int y) { return &px_[(static_cast<size_t>(y) * w_ + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &px_[(static_cast<size_t>(y) * w_ + x) * 4]; }
    const std::vector<uint8_t>& data() const { return px_; }

    // Smallest rectangle holding every pixel with alpha above `threshold`; empty if none.
    IRect contentBounds(int threshold = 0) const;
    Image crop(IRect r) const;  // parts of r outside the image come out transparent
    void blit(const Image& src, int x, int y);
    // Gives fully transparent pixels the colour of their visible neighbours so filtering
    // at sprite edges does not pull in black.
    void bleed(int passes);
    // Fills a `pad`-pixel frame around the rectangle r with copies of r's own pixels,
    // wrapping horizontally and clamping vertically (for seamlessly tiling layers).
    void extrudeAround(IRect r, int pad, bool wrapX);
    bool sameAs(const Image& o) const { return w_ == o.w_ && h_ == o.h_ && px_ == o.px_; }
    uint64_t hash() const;

    // Throws std::runtime_error on I/O failure.
    void writePng(const std::string& path, int zlibLevel = 1) const;
    static bool readPngSize(const std::string& path, int& w, int& h);

private:
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> px_;
};

}  // namespace vt::art
