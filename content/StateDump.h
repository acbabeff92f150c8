#pragma once
// Pieces of the harness's state dump, one function each, so every part can be read (and merged)
// on its own. GameRuntime::DumpState puts them together.
#include <nlohmann/json.hpp>

namespace vt {
class Scene;
}
class CharacterBase;

namespace StateDump {
// Adds the camera's centre, its follow point, the shake on top and the virtual camera's size to
// the "camera" object (which already holds the view rectangle).
void Camera(nlohmann::json& camera);
// The post-processing volume: aberration, depth of field, mask colour, shock wave.
nlohmann::json PostEffects(const vt::Scene& scene);
// The mixer's group levels in dB and the music channel's clip and state.
nlohmann::json Mixer();
// The HUD's health and power bars and the tips floating over the fight.
nlohmann::json HudBars(const vt::Scene& scene);
nlohmann::json Tips(const vt::Scene& scene);
// The HUD's top band: each element's rect in canvas units [left, bottom, right, top] (a counter's
// +N at the lowest point of its rise), and `bottom`, the lowest of them.
nlohmann::json HudTop(const vt::Scene& scene);
// The lowest canvas y the HUD's top band covers; 1080 (none) without a HUD.
float HudTopBandBottom(const vt::Scene& scene);
// After-images still fading.
nlohmann::json AfterImages(const vt::Scene& scene);
// What the knight reads from its controls this frame, and the script's stick.
nlohmann::json Input(float scriptStick);
// Per character: the hit flash, the stun marker, knockback and parry flags, layer and mass, and
// for an enemy its health bar.
void CharacterExtras(const CharacterBase& c, nlohmann::json& out);
}  // namespace StateDump
