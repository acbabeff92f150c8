/*
 * Converts feedback slots to their names and back through one table indexed by the enum value.
 */
#include "game/Character/E_FeedbackSlot.h"

#include <iterator>

namespace {
constexpr const char* kNames[] = {"Dash", "Hurt", "Death", "Clash", "BossKill", "PerfectDash", "WallBounce", "Dive"};
// Stops the build when a slot is added without a name. It compares counts, not order, so the names
// must be kept in enum order by hand.
static_assert(std::size(kNames) == static_cast<size_t>(E_FeedbackSlot::Count));
}  // namespace

const char* ToString(E_FeedbackSlot s) {
  const int i = static_cast<int>(s);
  // Count itself and values outside the enum give "?".
  return i >= 0 && i < static_cast<int>(E_FeedbackSlot::Count) ? kNames[i] : "?";
}

std::optional<E_FeedbackSlot> FeedbackSlotNamed(std::string_view name) {
  for (int i = 0; i < static_cast<int>(E_FeedbackSlot::Count); ++i)
    if (name == kNames[i]) return static_cast<E_FeedbackSlot>(i);
  return std::nullopt;
}

std::string FeedbackSlotNames() {
  std::string out;
  for (const char* n : kNames) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}
