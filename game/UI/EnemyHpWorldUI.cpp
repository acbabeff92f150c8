/*
 * Drives the two fills of an enemy's bar from that enemy's own events. Init finds the fills and
 * the character and subscribes once; after that ChangeImageAmount either drops the value fill and
 * lets the trailing one slide after it, or sets both at once. Showing and hiding go through
 * SetActive, which combines the caller's wish with the enemy-bar setting.
 */
#include "game/UI/EnemyHpWorldUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/Character/CharacterBase.h"
#include "game/GameFlow/GameManager.h"
#include "game/UI/WorldFillImage.h"

namespace {
// "a/b": the child b of the child a.
vt::GameObject* ChildAt(vt::GameObject& root, const char* path) {
  vt::GameObject* at = &root;
  std::string rest = path;
  // For "Hp_Bg/img_hpValue" the first pass finds Hp_Bg and leaves "img_hpValue", the second finds
  // that and leaves nothing. A missing child ends the walk with null; among children of the same
  // name the last one wins.
  while (at && !rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string name = rest.substr(0, slash);
    vt::GameObject* next = nullptr;
    for (vt::GameObject* c : at->children())
      if (c->name() == name) next = c;
    at = next;
    rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
  }
  return at;
}

WorldFillImage* FillAt(vt::GameObject& root, const char* path) {
  vt::GameObject* go = ChildAt(root, path);
  return go ? go->GetComponent<WorldFillImage>() : nullptr;
}
}  // namespace

void EnemyHpWorldUI::Init() {
  SetActive(true);
  // Init can run again for a later life: the bar is shown each time, but a second round of
  // subscriptions would handle every hit twice.
  if (m_init) return;
  m_init = true;
  m_sliderValue = FillAt(gameObject(), c_valuePath);
  m_sliderEffect = FillAt(gameObject(), c_effectPath);
  if (vt::GameObject* parent = gameObject().parent()) m_character = parent->GetComponent<CharacterBase>();
  if (CharacterBase* c = m_character.Get()) {
    m_enemySubs.push_back(c->OnUpdateHpEvent.Subscribe([this](float cur, float max) { ChangeImageAmount(cur, max); }));
    m_enemySubs.push_back(c->WallBeDead.Subscribe([this] {
      StopTrail();
      SetActive(false);
    }));
  }
  if (GameManager* gm = GameManager::Instance())
    m_settingSub = gm->OnEnemyUpUIStateChange.Subscribe([this](bool v) { SetEnemyUIShowState(v); });
}

void EnemyHpWorldUI::SetActive(bool _value) {
  GameManager* gm = GameManager::Instance();
  // Without a game manager the setting counts as on.
  gameObject().SetActive(_value && (!gm || gm->IsOnEnemyHpUI()));
}

void EnemyHpWorldUI::StopTrail() {
  if (WorldFillImage* e = m_sliderEffect.Get()) vt::Tweens().KillAll(e, false);
}

void EnemyHpWorldUI::ChangeImageAmount(float _cur, float _max) {
  const float r = _max > 0 ? _cur / _max : 0.0f;
  WorldFillImage* value = m_sliderValue.Get();
  WorldFillImage* effect = m_sliderEffect.Get();
  // Only a loss on a visible bar is animated: from 80 to 50 of 100 the value jumps to 0.5 and the
  // trail slides there from 0.8. A gain, an unchanged ratio or a hidden bar takes the direct path
  // below.
  if (value && r < value->fillAmount() && gameObject().activeSelf()) {
    value->SetFillAmount(r);
    if (!effect) return;
    StopTrail();
    vt::ObjectRef<WorldFillImage> e(effect);
    vt::ObjectRef<EnemyHpWorldUI> self(this);
    vt::Tweens()
        .To([e] { return e ? e->fillAmount() : 0.0f; }, [e](float v) { if (e) e->SetFillAmount(v); }, r, c_effectDuration)
        .SetEase(vt::Ease::Linear)
        .SetUpdate(true)
        .SetTarget(effect)
        .OnComplete([self, r] {
          // Emptied by the killing blow: the bar goes once the trail has caught up.
          if (EnemyHpWorldUI* bar = self.Get()) bar->SetActive(r > 0);
        });
    return;
  }
  StopTrail();
  if (value) value->SetFillAmount(r);
  if (effect) effect->SetFillAmount(r);
  SetActive(true);
}

void EnemyHpWorldUI::SetEnemyUIShowState(bool) {
  CharacterBase* c = m_character.Get();
  // The argument is unused because SetActive reads the setting itself; what is decided here is
  // that a dead or inactive enemy's bar stays hidden.
  SetActive(c && c->gameObject().activeInHierarchy() && !c->IsDead());
}

void EnemyHpWorldUI::LateUpdate() {
  // The enemy turns by mirroring itself; the bar keeps filling left to right.
  vt::GameObject* parent = gameObject().parent();
  if (!parent) return;
  vt::Vec3 s = transform().localScale();
  // Under a parent mirrored to a negative x scale, a local -1 multiplies back to a positive one.
  // The bar's own x scale is therefore overwritten with 1 or -1.
  const float want = parent->transform().lossyScale().x < 0 ? -1.0f : 1.0f;
  if (s.x != want) {
    s.x = want;
    transform().SetLocalScale(s);
  }
}

void EnemyHpWorldUI::OnDestroy() {
  StopTrail();
  m_settingSub = {};
  m_enemySubs.clear();
}
