#pragma once
// A player for long unattended runs (--bot). It holds the same controls a player does and sees
// what a player sees: who is on screen, where, in which pose, and the bolts in flight; never a
// timer. Deterministic: it reads only the scene and draws from its own seeded stream, so the
// game's random draws are the same with or without it.
//
// Without a skill it is the fixed player the long-run tests were written against: walks to the
// nearest enemy, swings in reach, raises the shield late against wind-ups and misses one in three
// on purpose. With a skill from 0 to 1:
//   0  presses at random (a toddler with the phone),
//   1  reads every telegraph after a short reaction: guards every wind-up and bolt late enough to
//      parry (turning first: a raised shield does not turn), holds its swing while a mage casts or
//      a bolt is on its way, dashes through chargers and diving eyes as they arrive, steps out
//      from under a slain eye, swings faster at an enemy that is open (stunned, hurt), walks over
//      pickups and hunts the neutral creatures for theirs.
// In between, a share (1 - skill)^3 of its moments are random and the rest are read with a longer,
// seeded reaction delay and a chance 0.6 (1 - skill)^2 of missing the threat.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/platform/DesktopControls.h"

class EnemyCharacterBase;
class CharacterBase;
class ThirdCharacterBase;
class PropBase;
class Magican_Bullet;

class HarnessBot {
 public:
  // Reach of the knight's first swing, and how close a winding-up enemy must be to be guarded.
  static constexpr float c_swingReach = 2.4f;
  static constexpr float c_guardReach = 4.0f;
  // An enemy coming at the knight faster than this (units a second) is about to hit.
  static constexpr float c_rushSpeed = 4.0f;
  static constexpr float c_rushGuardReach = 2.2f;
  // A charger closing in is read this long before it arrives (the knight's own run included).
  static constexpr float c_rushSeenSeconds = 0.4f;
  // One wind-up in this many goes unguarded (the fixed player).
  static constexpr int c_missEvery = 3;
  // A boss's blows reach further, and a charge (read by its pose) is answered this close.
  static constexpr float c_bossGuardReach = 6.0f;
  static constexpr float c_chargeReach = 3.5f;
  // A bolt this close and coming is guarded (skilled player); one within the watch reach is on its
  // way, and no swing starts that it would catch mid-stroke (it crosses the watch reach in about
  // the length of a swing).
  static constexpr float c_boltGuardReach = 3.5f;
  static constexpr float c_boltWatchReach = 9.0f;
  // A body flying at the knight (an eye's dash or dive, a charge) is answered when it is this many
  // seconds away at the speed it is seen to close in.
  static constexpr float c_rushSeconds = 0.17f;
  // How far a skilled player walks for a pickup, and how near an enemy stops it.
  static constexpr float c_pickupReach = 9.0f;
  static constexpr float c_enemyTooNear = 3.5f;
  // A slain eye's burst is avoided from this close.
  static constexpr float c_eyeBlastReach = 2.5f;
  // The lightning's ground mark, read off the screen: it runs this far ahead of the mage.
  static constexpr float c_markLength = 7.6f;

  // skill < 0: the fixed player; otherwise clamped to 0..1.
  explicit HarnessBot(float skill = -1, std::uint32_t seed = 1);
  vt::DesktopControls Decide(vt::Scene& scene);
  float Skill() const { return m_skill; }

 private:
  vt::DesktopControls DecideFixed(CharacterBase& knight);
  vt::DesktopControls DecideSkilled(vt::Scene& scene, CharacterBase& knight);

  // What the skilled player has read off the screen in one frame.
  struct View {
    bool threat = false;      // a wind-up, a swing or a bolt about to land
    int threatDir = 0;        // where it comes from: the shield must face it
    int escapeDir = 0;        // the knight stands on a lightning mark: the way out of it
    bool rush = false;        // a charger running in close
    int rushDir = 0;          // where the charger comes from
    bool rushComing = false;  // a charger further off that will be here within c_rushSeenSeconds
    bool danger = false;      // a bolt on its way or an eye taking aim: not the moment to commit to a swing
    int dangerDir = 0;        // where it comes from
    bool targetOpen = false;  // the target is stunned or hurt: a chance to punish
    float targetX = 0;
    bool hasTarget = false;
    float targetDist = 1e9f;
  };
  View Read(vt::Scene& scene, CharacterBase& knight);

  float m_skill = -1;
  std::mt19937 m_rng;
  int m_frame = 0;
  int m_windUps = 0;       // wind-ups seen near the knight
  bool m_guarding = false;
  bool m_windUpSeen = false;
  std::vector<EnemyCharacterBase*> m_enemies;
  std::vector<ThirdCharacterBase*> m_creatures;
  std::vector<PropBase*> m_pickups;
  std::vector<Magican_Bullet*> m_bolts;

  // The skilled player acts on what it saw `m_delay` frames ago.
  static constexpr int c_history = 64;
  View m_history[c_history];
  int m_delay = 0;
  // A moment: a stretch of frames played at random or read, redrawn when it ends.
  int m_momentLeft = 0;
  bool m_randomMoment = false;
  int m_randomAxis = 0;
  bool m_randomShield = false;
  bool m_huntThisMoment = false;
  // One answer per threat: whether this one is read at all, and guarded or dashed through.
  bool m_threatSeen = false;
  bool m_rushSeen = false;
  bool m_answer = false;
  bool m_dashAnswer = false;
  int m_dashCooldown = 0;
  float Uniform() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(m_rng); }
};
