#pragma once
// The stun mark over a stunned character (a child of the character): shown from the moment the
// character is down until it gets up.
#include "engine/core/GameObject.h"
#include "engine/core/Event.h"

class StunEffect : public vt::Component {
 public:
  void Awake() override;
  void OnDestroy() override { m_sub.Reset(); }
  void SetActive(bool _value) { gameObject().SetActive(_value); }

 private:
  vt::Subscription m_sub;
};
