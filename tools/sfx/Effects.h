#pragma once
// The renderers of the catalogue, each returning an unfinished clip (levels and fades are
// applied afterwards). Mono clips are one channel, jingles and music two.
#include "tools/sfx/Dsp.h"

namespace vt::sfx {

class Rng;

// Knight's combat.
Sound Sword(Rng& rng, int comboStep);  // 0..3, heavier each step, 3 is the finisher
Sound HitShield(Rng& rng);
Sound ShieldParry(Rng& rng);
Sound HoldParry(Rng& rng);
Sound Stun(Rng& rng);
Sound PlayerDamage(Rng& rng);
Sound EnemyDamage(Rng& rng);
Sound EnemyDead(Rng& rng);

// Knight's movement and pickups.
Sound PlayerDash(Rng& rng);
Sound PlayerLand(Rng& rng);
Sound PlayerRun(Rng& rng);  // a seamless loop
Sound Heal(Rng& rng);
Sound UseCoin(Rng& rng);

// Bosses and creatures.
Sound BossHumanShield(Rng& rng);
Sound MinotaurAttack(Rng& rng);
Sound MinotaurDash(Rng& rng);
Sound MinotaurReady(Rng& rng);
Sound BossEnter(Rng& rng);
Sound MageBullet(Rng& rng);
Sound HatAttack(Rng& rng);
Sound EyeBoom(Rng& rng);
Sound EyeHitWall(Rng& rng);
Sound SoulCharge(Rng& rng);  // the wind-up before a charge
Sound SoulHit(Rng& rng);
Sound WolfCharge(Rng& rng);
Sound WolfBite(Rng& rng);

// The ambient crows.
Sound CrowCaw(Rng& rng);    // two caws
Sound CrowWings(Rng& rng);  // the take-off

// Interface and pickups.
Sound UiButton(Rng& rng);
Sound UiSlider(Rng& rng);
Sound UiToggle(Rng& rng);
Sound UiEnter(Rng& rng);
Sound Alert(Rng& rng);
Sound UseProp(Rng& rng);
Sound CreateProp(Rng& rng);

// Jingles and music (stereo).
Sound GameStart(Rng& rng);
Sound GameEnd(Rng& rng);
Sound GameSceneBgm(Rng& rng);

}  // namespace vt::sfx
