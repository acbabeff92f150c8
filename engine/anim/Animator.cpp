/*
 * Moves a clip's time forward and hands the events it passes to receivers on the same object.
 * Advance cuts a tick into ranges at the clip's end, DeliverRange walks the sorted events of one
 * range, and Dispatch offers one event to the components. Handlers can call back into the
 * animator, so m_playSerial marks a change of state or controller and the clip's revision marks an
 * insertion. Parameter values are kept here and matched by index to the declarations in the shared
 * controller.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace vt {

Animator::Animator(std::shared_ptr<AnimatorController> controller) {
  SetController(std::move(controller));
}

// OnDisable clears m_system, so this only acts when the animator dies while still registered.
Animator::~Animator() {
  if (m_system) m_system->Unregister(this);
}

void Animator::OnEnable() {
  if (!m_system) {
    m_system = &scene().GetSystem<AnimatorSystem>();
    m_system->Register(this);
  }
}

void Animator::OnDisable() {
  if (m_system) {
    m_system->Unregister(this);
    m_system = nullptr;
  }
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  if (controller == m_controller) return;
  m_controller = std::move(controller);
  m_stateName.clear();
  m_clip.reset();
  m_time = 0;
  m_loops = 0;
  m_fromStart = false;
  // Ends a delivery in progress: DeliverRange sees the new serial and stops, so Advance writes no
  // more time for the old clip.
  ++m_playSerial;
  ResetParameters();
}

void Animator::ResetParameters() {
  m_params.clear();
  if (!m_controller) return;
  for (const AnimatorParameter& p : m_controller->Parameters())
    m_params.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
}

bool Animator::Play(std::string_view stateName) {
  const std::shared_ptr<AnimationClip>* clip = m_controller ? &m_controller->FindState(stateName) : nullptr;
  if (!clip || !*clip) {
    Log::Debugf("animator on '{}': no state '{}' to play", gameObject().name(), stateName);
    return false;
  }
  m_stateName.assign(stateName);
  m_clip = *clip;
  m_time = 0;
  m_loops = 0;
  m_fromStart = true;
  // Raised even when the same state restarts, so an Advance further up the stack gives up instead
  // of overwriting the new time.
  ++m_playSerial;
  return true;
}

float Animator::NormalizedTime() const {
  if (!m_clip) return 0;
  const double len = m_clip->length();
  // A clip of length 0 counts as finished, which also avoids dividing by zero.
  if (!(len > 0)) return 1;
  // Length 0.5, two loops done and 0.25 s into the third give 2 + 0.5 = 2.5.
  if (m_clip->loop()) return static_cast<float>(static_cast<double>(m_loops) + m_time / len);
  return static_cast<float>(std::min(m_time / len, 1.0));
}

const std::string& Animator::CurrentSpriteFrame() const {
  static const std::string kNone;
  return m_clip ? m_clip->SpriteAt(static_cast<float>(m_time)) : kNone;
}

bool Animator::IsPlaying() const {
  if (!m_clip) return false;
  if (m_clip->loop() && m_clip->length() > 0) return true;
  // m_fromStart keeps a clip of length 0 playing until its first tick has passed the events at 0.
  return m_fromStart || m_time < m_clip->length();
}

void Animator::Advance(float dt) {
  if (m_advancing || !m_clip) return;
  const double step = static_cast<double>(dt) * m_speed;
  if (!(step > 0) || !std::isfinite(step)) return;

  // Keeps the clip alive while handlers run: one may swap the controller.
  const std::shared_ptr<AnimationClip> hold = m_clip;
  const AnimationClip& clip = *hold;
  const double len = clip.length();
  const uint64_t serial = m_playSerial;
  m_advancing = true;
  // Clears the flag on every way out, a throwing handler included; left set, it would make each
  // later Advance return at once.
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{m_advancing};

  // A looping clip of length 0 is handled here too, since the loop below uses up time in whole
  // lengths and needs one above 0.
  if (!clip.loop() || !(len > 0)) {
    const double from = m_time;
    const bool include = m_fromStart;
    if (from >= len && !include) return;  // finished: holds the last frame
    const double to = std::min(from + step, len);
    // Stored before delivery, so handlers read the new time and a Play made by one of them is not
    // overwritten afterwards.
    m_time = to;
    m_fromStart = false;
    DeliverRange(clip, from, to, include, serial);
    return;
  }

  double remaining = step;
  int loops = 0;
  for (;;) {
    const double from = m_time;
    const bool include = m_fromStart;
    const double end = from + remaining;
    if (end < len) {
      m_time = end;
      m_fromStart = false;
      DeliverRange(clip, from, end, include, serial);
      return;
    }
    // Length 1, time 0.75 and step 0.5: this turn delivers (0.75, 1], 0.25 remains, and the next
    // turn delivers [0, 0.25]. The max keeps rounding from leaving a negative rest.
    remaining = std::max(0.0, remaining - (len - from));
    m_time = len;
    m_fromStart = false;
    // On false the time is left alone: it may belong to a newly played clip, and after a disable
    // it stays at the length, so a later tick wraps from there.
    if (!DeliverRange(clip, from, len, include, serial)) return;
    // The next loop starts at 0, and its events at 0 belong to it.
    m_time = 0;
    m_fromStart = true;
    ++m_loops;
    // Length 1 and step 20.5 from 0: 16 loops are delivered, 4.5 remains, 4 loops are skipped but
    // still counted, and the last 0.5 plays normally.
    if (++loops >= kMaxLoopsPerTick && remaining >= len) {
      const double skipped = std::floor(remaining / len);
      Log::Debugf("clip '{}': {} loops in one tick skipped", clip.name(), skipped);
      remaining -= skipped * len;
      m_loops += static_cast<int64_t>(skipped);
      if (remaining >= len) remaining = 0;  // rounding at the last ulp
    }
  }
}

bool Animator::DeliverRange(const AnimationClip& clip, double from, double to, bool includeFrom,
                            uint64_t serial) {
  const auto& events = clip.events();
  // Gives an index rather than an iterator, because a handler's AddEvent may reallocate the
  // storage.
  auto firstAt = [&](double t, bool inclusive) {
    auto it = inclusive ? std::lower_bound(events.begin(), events.end(), t,
                                           [](const AnimationEvent& e, double v) { return e.time < v; })
                        : std::upper_bound(events.begin(), events.end(), t,
                                           [](double v, const AnimationEvent& e) { return v < e.time; });
    return static_cast<size_t>(it - events.begin());
  };

  size_t i = firstAt(from, includeFrom);
  float groupTime = 0;
  size_t groupDone = 0;  // events at groupTime already delivered this tick
  while (i < events.size() && static_cast<double>(events[i].time) <= to) {
    // Tested for each event, so a handler that turns events off drops the rest of the range while
    // the clip's time still moves on.
    if (!m_fireEvents) return true;
    const float t = events[i].time;
    if (groupDone == 0 || t != groupTime) {
      groupTime = t;
      groupDone = 0;
    }
    const uint64_t revision = clip.revision();
    m_eventFunction.assign(events[i].functionName);
    m_eventArg.assign(events[i].stringParameter);
    Dispatch(clip);
    // With events A and B at 0.5, a handler of A that adds one at 0.2 moves the group's start from
    // 0 to 1; adding the 1 already done gives index 2, which is B.
    ++groupDone;
    if (m_playSerial != serial || !isActiveAndEnabled()) return false;
    // Events added by a handler shift the storage; events at one time keep their order and new
    // ones go after, so the place is the start of this time's group plus those already done.
    i = clip.revision() == revision ? i + 1 : firstAt(t, true) + groupDone;
  }
  return true;
}

bool Animator::Dispatch(const AnimationClip& clip) {
  bool handled = false;
  GameObject& go = gameObject();
  // By index: a handler may add components to the object.
  for (size_t k = 0; k < go.components().size(); ++k) {
    Component* c = go.components()[k].get();
    if (c->IsDestroyed()) continue;
    auto* receiver = dynamic_cast<AnimationEventReceiver*>(c);
    if (!receiver) continue;
    if (receiver->OnAnimationEvent(m_eventFunction, m_eventArg)) handled = true;
    // Only a disable ends the round early; after a Play inside a handler, the remaining receivers
    // still get this event.
    if (!isActiveAndEnabled()) return handled;
  }
  if (!handled && clip.FirstUnhandled(m_eventFunction))
    Log::Debugf("AnimationEvent '{}' on clip '{}' of '{}' has no receiver", m_eventFunction,
                clip.name(), go.name());
  return handled;
}

// Parameters

Animator::ParamValue* Animator::Param(std::string_view name, AnimatorParameterType type, const char* what) {
  const int index = m_controller ? m_controller->FindParameter(name) : -1;
  if (index < 0 || m_controller->Parameters()[static_cast<size_t>(index)].type != type) {
    Log::Debugf("animator on '{}': {} parameter '{}' does not exist", gameObject().name(), what, name);
    return nullptr;
  }
  // The shared controller may have gained parameters since this animator last looked.
  const auto& decl = m_controller->Parameters();
  while (m_params.size() < decl.size()) {
    const AnimatorParameter& p = decl[m_params.size()];
    m_params.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
  }
  // Points into m_params, so it holds only until the vector next changes; the setters write
  // through it at once.
  return &m_params[static_cast<size_t>(index)];
}

bool Animator::Read(std::string_view name, AnimatorParameterType type, ParamValue& out) const {
  const int index = m_controller ? m_controller->FindParameter(name) : -1;
  if (index < 0) return false;
  const AnimatorParameter& p = m_controller->Parameters()[static_cast<size_t>(index)];
  if (p.type != type) return false;
  // Being const, this cannot extend m_params as Param does, so a parameter declared later reads as
  // its default.
  out = static_cast<size_t>(index) < m_params.size() ? m_params[static_cast<size_t>(index)]
                                                      : ParamValue{p.defaultFloat, p.defaultInt, p.defaultBool};
  return true;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (ParamValue* p = Param(name, AnimatorParameterType::Float, "float")) p->f = value;
}
void Animator::SetInt(std::string_view name, int value) {
  if (ParamValue* p = Param(name, AnimatorParameterType::Int, "int")) p->i = value;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (ParamValue* p = Param(name, AnimatorParameterType::Bool, "bool")) p->b = value;
}
void Animator::SetTrigger(std::string_view name) {
  if (ParamValue* p = Param(name, AnimatorParameterType::Trigger, "trigger")) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (ParamValue* p = Param(name, AnimatorParameterType::Trigger, "trigger")) p->b = false;
}
float Animator::GetFloat(std::string_view name) const {
  ParamValue v;
  return Read(name, AnimatorParameterType::Float, v) ? v.f : 0.0f;
}
int Animator::GetInt(std::string_view name) const {
  ParamValue v;
  return Read(name, AnimatorParameterType::Int, v) ? v.i : 0;
}
bool Animator::GetBool(std::string_view name) const {
  ParamValue v;
  return (Read(name, AnimatorParameterType::Bool, v) || Read(name, AnimatorParameterType::Trigger, v)) && v.b;
}
bool Animator::HasParameter(std::string_view name) const {
  return m_controller && m_controller->FindParameter(name) >= 0;
}

}  // namespace vt
