/*
 * Lists the clips by name and turns an entry into finished audio. MakeClip seeds a generator,
 * calls the entry's render function and passes the result through DC removal, trimming and fading
 * for one-shots, and one final gain. The order matters: trimming and fading expect the offset to
 * be gone, and the level is measured on the samples that will be kept. Looped clips skip trimming
 * and fading so that their period stays exact.
 */
#include "tools/sfx/Catalogue.h"

#include <algorithm>
#include <cmath>

#include "tools/sfx/Effects.h"
#include "tools/sfx/Rng.h"

namespace vt::sfx {

// The table is built on the first call and lives until the program ends, so references and the
// pointers from FindClip stay valid. The sword lambdas capture nothing, which lets them convert to
// the plain function pointer an entry holds.
const std::vector<ClipEntry>& Catalogue() {
  using K = ClipKind;
  // Levels: swings grow with the combo; the interface sits under the action; big events on top;
  // the music is a bed under all of them.
  static const std::vector<ClipEntry> clips = {
      {"gamescene_bgm", K::Music, 0.0, GameSceneBgm},
      {"game_start", K::Jingle, -1.0, GameStart},
      {"game_end", K::Jingle, -1.0, GameEnd},
      {"alert", K::Effect, -3.0, Alert},
      {"ui_btn_notclick", K::Effect, -7.0, UiButton},
      {"ui_slider_change", K::Effect, -10.0, UiSlider},
      {"ui_toggle_click", K::Effect, -7.0, UiToggle},
      {"ui_enter", K::Effect, -5.0, UiEnter},
      {"useprop", K::Effect, -2.0, UseProp},
      {"createprop", K::Effect, -3.0, CreateProp},
      {"enemy_dead", K::Effect, 0.0, EnemyDead},
      {"sword_0", K::Effect, -3.0, [](Rng& r) { return Sword(r, 0); }},
      {"sword_1", K::Effect, -2.0, [](Rng& r) { return Sword(r, 1); }},
      {"sword_2", K::Effect, -1.0, [](Rng& r) { return Sword(r, 2); }},
      {"sword_3", K::Effect, 0.5, [](Rng& r) { return Sword(r, 3); }},
      {"enemy_damage", K::Effect, 0.0, EnemyDamage},
      {"player_damage", K::Effect, 0.0, PlayerDamage},
      {"player_dash", K::Effect, -2.0, PlayerDash},
      {"player_land", K::Effect, -6.0, PlayerLand},
      {"player_run", K::Loop, -9.0, PlayerRun},
      {"holdparry", K::Effect, 0.5, HoldParry},
      {"shieldparry", K::Effect, 0.0, ShieldParry},
      {"stun", K::Effect, -2.0, Stun},
      {"heal", K::Effect, -2.0, Heal},
      {"usecoin", K::Effect, -1.0, UseCoin},
      {"hitshield", K::Effect, -0.5, HitShield},
      {"enemy_boss_human_shield", K::Effect, 0.0, BossHumanShield},
      {"enemy_boss_minotaur_attack_0", K::Effect, 0.5, MinotaurAttack},
      {"enemy_boss_minotaur_attack_dash", K::Effect, 0.5, MinotaurDash},
      {"enemy_boss_minotaur_ready", K::Effect, -1.0, MinotaurReady},
      {"enemy_boss_enter", K::Effect, 0.0, BossEnter},
      {"enemy_normal_human_magican_bullet", K::Effect, -1.0, MageBullet},
      {"enemy_normal_monster_hat_attack", K::Effect, -1.0, HatAttack},
      {"eye_boom", K::Effect, 1.0, EyeBoom},
      {"eye_hitwall", K::Effect, -1.0, EyeHitWall},
      // The small enemies' cues sit under the knight's swings and impacts.
      {"enemy_easy_soul_charge", K::Effect, -6.0, SoulCharge},
      {"enemy_easy_soul_hit", K::Effect, -5.0, SoulHit},
      {"enemy_easy_wolf_charge", K::Effect, -9.0, WolfCharge},
      {"enemy_easy_wolf_bite", K::Effect, -8.0, WolfBite},
      // The crows are scenery: well under the fight.
      {"crow_caw", K::Effect, -10.0, CrowCaw},
      {"crow_wings", K::Effect, -12.0, CrowWings},
  };
  return clips;
}

// The match is exact; an unknown name gives nullptr.
const ClipEntry* FindClip(std::string_view name) {
  for (const ClipEntry& c : Catalogue())
    if (name == c.name) return &c;
  return nullptr;
}

namespace {

// Averages the channels, so 0.6 and 0.2 give 0.4. It needs at least one channel, and none may be
// shorter than the first.
Mono Mixdown(const Sound& s) {
  Mono m(s[0].size(), 0.0f);
  for (const Mono& ch : s)
    for (size_t i = 0; i < m.size(); ++i) m[i] += ch[i] / static_cast<float>(s.size());
  return m;
}

// Same length for every channel, tail cut where all of them have died away.
void TrimTogether(Sound& s, double belowDb) {
  size_t longest = 0;
  for (const Mono& ch : s) longest = std::max(longest, ch.size());
  for (Mono& ch : s) ch.resize(longest, 0.0f);
  float peak = 0.0f;
  for (const Mono& ch : s) peak = std::max(peak, Peak(ch));
  // The threshold comes from the loudest channel: at a peak of 0.8, -54 dB gives about 0.0016. For
  // pure silence it is 0, which every sample meets, so nothing is cut.
  float limit = static_cast<float>(peak * DbToGain(belowDb));
  size_t last = 0;
  // Each channel is searched backwards and no further than the latest audible sample found so far,
  // so a channel can only extend the result.
  for (const Mono& ch : s)
    for (size_t i = ch.size(); i > last; --i)
      if (std::abs(ch[i - 1]) >= limit) {
        last = i;
        break;
      }
  // Keeps 15 ms past the last audible sample, or up to the padded end if that comes sooner.
  size_t keep = std::min(longest, last + Frames(0.015));
  for (Mono& ch : s) ch.resize(keep);
}

}  // namespace

Sound MakeClip(const ClipEntry& clip) {
  Rng rng(clip.name);
  Sound s = clip.render(rng);
  // A loop needs a filter already settled at its first sample; the plain version starts from rest
  // and could leave a step at the seam.
  bool looped = IsLooped(clip.kind);
  for (Mono& ch : s) {
    if (looped) RemoveDcLooped(ch);
    else RemoveDc(ch);
  }
  if (!looped) {
    // Below -54 dB under the peak a tail is lost in any game mix; the closing fade then lands
    // on near silence.
    TrimTogether(s, -54.0);
    double seconds = static_cast<double>(s[0].size()) / kSampleRate;
    // The closing fade is a tenth of the clip within 4 to 60 ms: 0.3 s gets 30 ms, 2 s gets 60 ms.
    for (Mono& ch : s) FadeEdges(ch, 0.001, std::clamp(0.1 * seconds, 0.004, 0.06));
  }

  float peak = 0.0f;
  for (const Mono& ch : s) peak = std::max(peak, Peak(ch));
  // A silent clip is returned unscaled, which also avoids dividing by zero.
  if (peak <= 0.0f) return s;
  // This is the highest gain the ceiling allows: a peak of 0.5 permits about 0.891 / 0.5 = 1.78.
  double gain = DbToGain(kPeakCeilingDb) / peak;
  if (clip.kind == ClipKind::Music) {
    double loud = MeanLoudness(Mixdown(s));
    if (loud > 0.0) gain = std::min(gain, DbToGain(kMusicLoudnessDb + clip.levelDb) / loud);
  } else {
    // Loudness can only lower that gain. For an effect at -3 dB the target is -18 dB, about 0.126;
    // a measured 0.2 gives 0.63, which wins over 1.78.
    double loud = ShortTermLoudness(Mixdown(s));
    if (loud > 0.0) gain = std::min(gain, DbToGain(kEffectLoudnessDb + clip.levelDb) / loud);
  }
  // One gain for all channels keeps the stereo balance.
  for (Mono& ch : s) Scale(ch, gain);
  return s;
}

}  // namespace vt::sfx
