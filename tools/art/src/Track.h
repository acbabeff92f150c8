#pragma once
#include <vector>

#include "Easing.h"

namespace vt::art {

// Keyframes of one animation channel (a vector of numbers, e.g. an angle or an x,y target).
class Track {
public:
    struct Key {
        double t;
        std::vector<double> v;
        Ease ease;  // shapes the segment from this key to the next
    };

    void add(double t, std::vector<double> v, Ease ease);  // keeps keys sorted by time
    bool empty() const { return keys_.empty(); }
    const std::vector<Key>& keys() const { return keys_; }

    // Value at time t. Looping tracks wrap over [0, length) and blend the last key back into
    // the first; others hold their first and last values outside the keys.
    std::vector<double> sample(double t, bool loop, double length) const;

private:
    std::vector<Key> keys_;
};

}  // namespace vt::art
