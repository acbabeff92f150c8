/*
 * Gives each boss that enters the arena a bar slot and animates the occupied slots every frame.
 * Enter claims a free slot and zeroes its animation state; LateUpdate then polls the boss's
 * health, so no damage event is involved. Leave empties the slot again. A slot counts as free when
 * its boss reference is null, and BossAt, ValueAt and Shown all judge by that same reference.
 */
#include "game/UI/BossHpBar.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/Character/CharacterData.h"
#include "game/Enemies/BossStatus.h"
#include "game/Enemies/EnemyCharacterBase.h"

std::string BossHpBar::TitleOf(const EnemyCharacterBase& boss) {
  switch (boss.EnemyType()) {
    case E_EnemyType::Minoraur: return "牛头人";
    case E_EnemyType::Human: return "持盾骑士";
    default: return ToString(boss.EnemyType());
  }
}

void BossHpBar::Awake() {
  m_subs.push_back(BossEvents::OnBossEnter().Subscribe([this](EnemyCharacterBase* b) { Enter(b); }));
  m_subs.push_back(BossEvents::OnBossLeave().Subscribe([this](EnemyCharacterBase* b) { Leave(b); }));
  for (Slot& s : slots) Hide(s);
}

void BossHpBar::OnDestroy() { m_subs.clear(); }

void BossHpBar::Hide(Slot& s) {
  s.boss = nullptr;
  if (vt::GameObject* g = s.root.Get()) g->SetActive(false);
}

void BossHpBar::Enter(EnemyCharacterBase* boss) {
  if (!boss) return;
  Slot* free = nullptr;
  // The scan goes on after a free slot turns up, because the same boss may sit in a later one and
  // must not get two bars.
  for (Slot& s : slots) {
    if (s.boss.Get() == boss) return;  // already up
    if (!free && !s.boss.Get()) free = &s;
  }
  if (!free) return;  // more bosses than bars: the waves never send that many
  free->boss = boss;
  free->intro = 0;
  free->shown = 0;
  free->trail = 0;
  free->trailWait = 0;
  if (vt::Text* t = free->name.Get()) t->SetText(TitleOf(*boss));
  if (vt::GameObject* g = free->root.Get()) g->SetActive(true);
}

void BossHpBar::Leave(EnemyCharacterBase* boss) {
  for (Slot& s : slots)
    if (s.boss.Get() == boss) Hide(s);
}

EnemyCharacterBase* BossHpBar::BossAt(int slot) const {
  return slot >= 0 && slot < c_maxBars ? slots[static_cast<size_t>(slot)].boss.Get() : nullptr;
}

float BossHpBar::ValueAt(int slot) const { return BossAt(slot) ? slots[static_cast<size_t>(slot)].shown : 0; }

bool BossHpBar::Shown(int slot) const {
  if (!BossAt(slot)) return false;
  vt::GameObject* g = slots[static_cast<size_t>(slot)].root.Get();
  return g && g->activeInHierarchy();
}

void BossHpBar::LateUpdate() {
  const float dt = vt::Time::unscaledDeltaTime();
  for (Slot& s : slots) {
    EnemyCharacterBase* b = s.boss.Get();
    if (!b) {
      // Catches a boss reference that went null without a Leave; the activeSelf test makes this
      // happen once, not every frame.
      if (vt::GameObject* g = s.root.Get(); g && g->activeSelf()) Hide(s);
      continue;
    }
    const float max = b->RunTimeBasicData.maxHp;
    const float ratio = max > 0 ? std::clamp(b->CurHP() / max, 0.0f, 1.0f) : 0.0f;
    s.intro = std::min(s.intro + dt, c_introDuration);
    const float k = s.intro / c_introDuration;
    // The sweep caps the fill: at 0.4 s k is 0.5, so a boss at full health shows 0.5, while one at
    // 0.3 already stands at 0.3.
    const float target = std::min(ratio, k);
    if (target < s.shown) s.trailWait = c_trailDelay;  // a loss: the trail holds, then follows
    s.shown = target;
    if (s.trail < s.shown) {
      s.trail = s.shown;
    } else if (s.trailWait > 0) {
      s.trailWait -= dt;
    } else {
      // A drop from 1.0 to 0.7 holds for 0.3 s, then closes in 0.5 s at 0.6 a second; max stops
      // the trail at the value fill.
      s.trail = std::max(s.shown, s.trail - c_trailSpeed * dt);
    }
    if (vt::UIImage* v = s.value.Get()) v->SetFillAmount(s.shown);
    if (vt::UIImage* e = s.effect.Get()) e->SetFillAmount(s.trail);
    if (vt::Text* t = s.name.Get()) {
      const float scale = 1 + (c_introNameScale - 1) * (1 - k) * (1 - k);
      t->rectTransform().SetLocalScale({scale, scale});
    }
  }
}
