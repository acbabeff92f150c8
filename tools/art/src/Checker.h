#pragma once
#include <string>
#include <vector>

namespace vt::art {

// Verifies every <atlas>.json in a folder: it parses, its pages exist, every frame lies inside
// its page, every animation frame exists, durations are positive and marks fall inside their clip.
// Attacks carry a "strike" mark; the enemy kinds the game knows must have every clip their states
// play, looping where the state loops, with a readable wind-up before each strike.
// Returns the problems found (empty when the folder is good).
std::vector<std::string> checkAtlasDir(const std::string& dir);

}  // namespace vt::art
