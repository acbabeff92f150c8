#pragma once
// The moments of the exchange that a kind's camera shakes, bullet times and aberration flashes
// are played for: the keys of "shakeData", "bulletTimeData" and "chromaticAberrationEffectData".
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

enum class E_FeedbackSlot : int {
  Dash = 0,         // a dash starts
  Hurt = 1,         // a counted hit taken
  Death = 2,        // the character dies
  Clash = 3,        // its swing meets another (hold parry)
  BossKill = 4,     // a boss falls to its sword or to its parry
  PerfectDash = 5,  // it dashes through a blow
  WallBounce = 6,   // its dash turns at a wall or the screen's edge (the eye)
  Dive = 7,         // a dive sets off, or a parried eye bounces (the eye)
  Count = 8,
};

const char* ToString(E_FeedbackSlot s);
// The slot spelled `name` exactly as ToString spells it; nothing for any other name.
std::optional<E_FeedbackSlot> FeedbackSlotNamed(std::string_view name);
// "Dash, Hurt, Death, Clash, BossKill, PerfectDash, WallBounce, Dive": the names, for messages.
std::string FeedbackSlotNames();

// A set of slots. An aggregate so that a list of needs may write the empty set as 0 or {}.
struct FeedbackSlots {
  uint32_t bits = 0;

  static constexpr FeedbackSlots Of(std::initializer_list<E_FeedbackSlot> slots) {
    FeedbackSlots s;
    for (E_FeedbackSlot e : slots) s.bits |= 1u << static_cast<int>(e);
    return s;
  }
  constexpr bool Has(E_FeedbackSlot s) const { return (bits >> static_cast<int>(s) & 1u) != 0; }
};
