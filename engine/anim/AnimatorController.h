#pragma once
// What a kind of character can play: its clip table, the states that name those clips, and the
// parameters its animators store. Shared by every animator of that kind.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace vt {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;  // bools and triggers
};

class AnimatorController {
 public:
  explicit AnimatorController(std::string name = {}) : m_name(std::move(name)) {}

  const std::string& name() const { return m_name; }

  // Adds to the clip table (once per clip).
  void AddClip(std::shared_ptr<AnimationClip> clip);
  // Maps a state to a clip, adding the clip to the table if needed; replaces an earlier mapping.
  void SetState(std::string stateName, std::shared_ptr<AnimationClip> clip);
  // False (and nothing added) when a parameter of that name exists already.
  bool AddParameter(AnimatorParameter parameter);

  // Every clip in the table, in the order added.
  const std::vector<std::shared_ptr<AnimationClip>>& Clips() const { return m_clips; }
  const std::vector<std::pair<std::string, std::shared_ptr<AnimationClip>>>& States() const {
    return m_states;
  }
  const std::vector<AnimatorParameter>& Parameters() const { return m_parameters; }

  const std::shared_ptr<AnimationClip>& FindState(std::string_view stateName) const;
  std::shared_ptr<AnimationClip> FindClip(std::string_view clipName) const;
  // Index into Parameters(), or -1.
  int FindParameter(std::string_view name) const;

 private:
  std::string m_name;
  std::vector<std::shared_ptr<AnimationClip>> m_clips;
  std::vector<std::pair<std::string, std::shared_ptr<AnimationClip>>> m_states;
  std::vector<AnimatorParameter> m_parameters;
};

}  // namespace vt
