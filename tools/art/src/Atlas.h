#pragma once
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Image.h"

namespace vt::art {

struct AtlasAnim {
    std::string name;
    bool loop = false;
    std::vector<std::pair<std::string, double>> frames;  // frame name, seconds
    std::vector<std::pair<std::string, double>> marks;   // mark name, seconds into the clip
};

// Frames of one atlas, packed into <name>_N.png pages plus <name>.json on write().
class Atlas {
public:
    static constexpr int kPad = 2;
    static constexpr int kMaxPage = 2048;

    explicit Atlas(std::string name, int ppu = 100) : name_(std::move(name)), ppu_(ppu) {}

    // Trimmed to its content plus a transparent kPad border; the pivot is given in `img` pixels.
    // `nine` (left, top, right, bottom insets in `img` pixels) marks a 9-slice sprite.
    void addSprite(const std::string& frame, const Image& img, double px, double py,
                   std::optional<std::array<int, 4>> nine = std::nullopt);
    // A sprite trimmed and bled ahead of time (thread-safe), for adding with addPrepared.
    struct Prepared {
        Image img;
        double px = 0, py = 0;
        uint64_t hash = 0;
    };
    static Prepared prepare(const Image& img, double px, double py);
    void addPrepared(const std::string& frame, Prepared p);
    // Kept whole; its border is extruded from its own pixels (wrapping in x) so it tiles cleanly.
    void addTile(const std::string& frame, const Image& img, bool wrapX);
    void addAnim(AtlasAnim a) { anims_.push_back(std::move(a)); }

    const std::string& name() const { return name_; }
    const std::vector<AtlasAnim>& anims() const { return anims_; }
    size_t frameCount() const { return frames_.size(); }

    // Packs and writes the pages and the JSON; throws std::runtime_error on failure.
    void write(const std::string& dir) const;

private:
    struct Frame {
        std::string name;
        Image img;  // already trimmed (sprites) or whole (tiles)
        double px = 0, py = 0;
        bool tile = false, wrapX = false;
        std::optional<std::array<int, 4>> nine;
        uint64_t hash = 0;
    };
    std::string name_;
    int ppu_;
    std::vector<Frame> frames_;
    std::vector<AtlasAnim> anims_;
};

}  // namespace vt::art
