#pragma once
#include <vector>

#include "Image.h"

namespace vt::art {

// Skyline bottom-left packing of rectangles into one fixed-size page.
class RectPacker {
public:
    RectPacker(int width, int height);
    // Places a w x h rectangle; returns false (and leaves the page unchanged) when it does not fit.
    bool insert(int w, int h, IRect& out);
    int usedWidth() const { return usedW_; }
    int usedHeight() const { return usedH_; }

private:
    struct Node {
        int x, y, w;
    };
    int fitAt(size_t i, int w, int h) const;  // y where the rect would sit, or -1
    int width_, height_;
    int usedW_ = 0, usedH_ = 0;
    std::vector<Node> sky_;
};

}  // namespace vt::art
