/*
 * Keeps clips, states and parameters in vectors searched front to back, so the order of adding is
 * kept and a parameter's index stays valid as others are appended. Failed lookups give an empty
 * pointer or -1.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

namespace vt {

void AnimatorController::AddClip(std::shared_ptr<AnimationClip> clip) {
  // Compares pointers, not names: two clips of one name can both be in the table, and FindClip
  // then gives the first.
  if (!clip || std::find(m_clips.begin(), m_clips.end(), clip) != m_clips.end()) return;
  m_clips.push_back(std::move(clip));
}

void AnimatorController::SetState(std::string stateName, std::shared_ptr<AnimationClip> clip) {
  if (!clip) return;
  AddClip(clip);
  for (auto& [name, c] : m_states)
    if (name == stateName) {
      // The replaced clip stays in the table.
      c = std::move(clip);
      return;
    }
  m_states.emplace_back(std::move(stateName), std::move(clip));
}

bool AnimatorController::AddParameter(AnimatorParameter parameter) {
  if (FindParameter(parameter.name) >= 0) return false;
  m_parameters.push_back(std::move(parameter));
  return true;
}

const std::shared_ptr<AnimationClip>& AnimatorController::FindState(std::string_view stateName) const {
  // Static, so the returned reference outlives the call.
  static const std::shared_ptr<AnimationClip> kNone;
  for (const auto& [name, clip] : m_states)
    if (name == stateName) return clip;
  return kNone;
}

std::shared_ptr<AnimationClip> AnimatorController::FindClip(std::string_view clipName) const {
  for (const auto& c : m_clips)
    if (c->name() == clipName) return c;
  return nullptr;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < m_parameters.size(); ++i)
    if (m_parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace vt
