/*
 * Packs rectangles by tracking only the upper outline of what is already placed. The outline is a
 * list of spans sorted by x that together cover the full page width without gaps; insert tries
 * each span's left edge through fitAt, picks the best and rewrites the list. Space below the
 * outline is not used again.
 */
#include "RectPacker.h"

#include <algorithm>
#include <climits>

namespace vt::art {

RectPacker::RectPacker(int width, int height) : width_(width), height_(height) { sky_.push_back({0, 0, width}); }

int RectPacker::fitAt(size_t i, int w, int h) const {
    if (sky_[i].x + w > width_) return -1;
    int y = 0, remaining = w;
    for (size_t j = i; remaining > 0; ++j) {
        if (j >= sky_.size()) return -1;
        // The rectangle rests on the highest span beneath it.
        y = std::max(y, sky_[j].y);
        if (y + h > height_) return -1;
        remaining -= sky_[j].w;
    }
    return y;
}

bool RectPacker::insert(int w, int h, IRect& out) {
    if (w <= 0 || h <= 0 || w > width_ || h > height_) return false;
    int bestY = INT_MAX, bestWaste = INT_MAX;
    size_t best = SIZE_MAX;
    for (size_t i = 0; i < sky_.size(); ++i) {
        int y = fitAt(i, w, h);
        if (y < 0) continue;
        // waste: area trapped under the rectangle above the skyline
        int waste = 0, remaining = w;
        for (size_t j = i; remaining > 0 && j < sky_.size(); ++j) {
            int span = std::min(remaining, sky_[j].w);
            // Spans at heights 0 and 3, both 4 wide, put an 8x2 rectangle at y = 3 and waste 3 * 4
            // = 12.
            waste += (y - sky_[j].y) * span;
            remaining -= span;
        }
        // The lowest bottom edge wins, then the least waste; on a full tie the leftmost span
        // stays, since the comparison is strict.
        if (y + h < bestY || (y + h == bestY && waste < bestWaste)) {
            bestY = y + h;
            bestWaste = waste;
            best = i;
        }
    }
    if (best == SIZE_MAX) return false;
    const int x = sky_[best].x, y = bestY - h;
    out = {x, y, w, h};
    // Replace the covered skyline span with the rectangle's top edge.
    const int rEnd = x + w;
    std::vector<Node> next;
    next.reserve(sky_.size() + 2);
    for (const Node& n : sky_) {
        if (n.x + n.w <= x) next.push_back(n);
        else if (n.x < x) next.push_back({n.x, n.y, x - n.x});
    }
    next.push_back({x, y + h, w});
    for (const Node& n : sky_) {
        if (n.x >= rEnd) next.push_back(n);
        else if (n.x + n.w > rEnd) next.push_back({rEnd, n.y, n.x + n.w - rEnd});
    }
    // merge neighbours at equal height
    sky_.clear();
    for (auto& n : next) {
        // Without this merge the outline would split into ever more spans, and each one costs
        // another trial in insert.
        if (!sky_.empty() && sky_.back().y == n.y && sky_.back().x + sky_.back().w == n.x) sky_.back().w += n.w;
        else sky_.push_back(n);
    }
    usedW_ = std::max(usedW_, x + w);
    usedH_ = std::max(usedH_, y + h);
    return true;
}

}  // namespace vt::art
