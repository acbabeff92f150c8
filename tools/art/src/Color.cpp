/*
 * Converts between hex colour text and channels in 0..1, checking every digit before any is turned
 * into a number.
 */
#include "Color.h"

#include <cstdio>
#include <stdexcept>

namespace vt::art {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Color Color::fromHex(const std::string& hex) {
    if (hex.empty() || hex[0] != '#') throw std::invalid_argument("colour '" + hex + "' must start with #");
    std::string h = hex.substr(1);
    for (char c : h)
        if (hexDigit(c) < 0) throw std::invalid_argument("colour '" + hex + "' has a non-hex digit");
    // Short form doubles each digit, so "fa0" becomes "ffaa00" and the offsets below fit both
    // forms.
    if (h.size() == 3) h = {h[0], h[0], h[1], h[1], h[2], h[2]};
    if (h.size() != 6 && h.size() != 8) throw std::invalid_argument("colour '" + hex + "' needs 3, 6 or 8 digits");
    auto byte = [&](size_t i) { return (hexDigit(h[i]) * 16 + hexDigit(h[i + 1])) / 255.0; };
    Color c{byte(0), byte(2), byte(4), 1.0};
    if (h.size() == 8) c.a = byte(6);
    return c;
}

std::string Color::toHex() const {
    // Clamping first keeps each channel to two hex digits; 0.5 gives 127.5 + 0.5, so 128 or "80".
    // Alpha is not written.
    auto q = [](double v) { return v < 0 ? 0 : v > 1 ? 255 : static_cast<int>(v * 255.0 + 0.5); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", q(r), q(g), q(b));
    return buf;
}

}  // namespace vt::art
