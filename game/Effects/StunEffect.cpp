/*
 * Switches its own object on and off with the flag of the parent character's stun event, starting
 * hidden.
 */
#include "game/Effects/StunEffect.h"

#include "engine/core/GameObject.h"
#include "game/Character/CharacterBase.h"

void StunEffect::Awake() {
  if (vt::GameObject* p = gameObject().parent())
    if (auto* c = p->GetComponent<CharacterBase>()) m_sub = c->OnStunEvent.Subscribe([this](bool v) { SetActive(v); });
  gameObject().SetActive(false);
}
