#pragma once
// The authored shape of a character kind, read from the "body" object of its
// assets/characters/<kind>.json: world units (64 art pixels a unit), local to the origin, which
// sits at the feet unless `feetY` says otherwise.
#include <string>

#include "engine/core/Math.h"

struct KindBody {
  vt::Vec2 size{};          // the solid box against the ground and walls
  float centerY = 0;        // its centre above the origin
  vt::Vec2 hurtSize{};      // the "Damageable" box blows look for
  float hurtCenterY = 0;
  float feetY = 0;          // the ground probe
  float wallProbeX = 0;     // the wall probe ahead of the origin
  vt::Vec2 contactSize{};   // the "Attackable" box of a charging kind; zero: none
  vt::Vec2 contactCenter{};
  float contactRadius = 0;  // a circle "Attackable" instead of the box (a round body); zero: none
  float stunMarkY = 0;      // just over the head: the health bar 0.35 above, a stun's stars over the bar
  float spawnHeight = 0;    // the origin's height above the arena's feet line when it spawns
  float gravityScale = 3;   // 0: it floats from its very first life
  int sortingOrder = 10;    // among the characters: higher draws in front

  bool HasContactAttack() const { return (contactSize.x > 0 && contactSize.y > 0) || contactRadius > 0; }
};

// Reads the "body" object of `jsonText`; false with an error naming the file, the field and the
// problem. Optional fields: wallProbeX (default: half the width + 0.05), contactSize and
// contactCenter (none) or contactRadius with contactCenter (a circle), stunMarkY, spawnHeight (0), gravityScale (3), sortingOrder (10).
bool ParseKindBody(const std::string& jsonText, const std::string& fileName, KindBody& out, std::string& error);
// Loads "characters/<kind>.json" through the asset folders.
bool LoadKindBody(const std::string& kind, KindBody& out, std::string& error);
