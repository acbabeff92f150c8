/*
 * Gives each pickup its effect and, for the heal and the kills, the condition for taking it. An
 * effect calls the base for the sound, makes its change and then floats its text. If the knight or
 * manager it needs is missing, the change is skipped but the text is still requested.
 */
#include "game/GameFlow/Props.h"

#include "engine/core/GameObject.h"
#include "game/Character/CharacterBase.h"
#include "game/Enemies/EnemyCharacterBase.h"
#include "game/GameFlow/EnemyCreateMgr.h"
#include "game/GameFlow/GameManager.h"

void ArmorProp::PropEffect() {
  PropBase::PropEffect();
  if (CharacterBase* k = Knight()) k->AddMaxDef(m_addDef);
  ShowText(c_text);
}

void SwordProp::PropEffect() {
  PropBase::PropEffect();
  if (CharacterBase* k = Knight()) k->AddMaxAttack(m_addAttack);
  ShowText(c_text);
}

bool MedicineProp::Condition(vt::Collider2D*) {
  CharacterBase* k = Knight();
  return k && k->CurHP() < k->RunTimeBasicData.maxHp;
}

void MedicineProp::PropEffect() {
  PropBase::PropEffect();
  // Heals by exactly the gap: with a maxHp of 10 and 7 left, it adds 3.
  if (CharacterBase* k = Knight()) k->AddCurHp(k->RunTimeBasicData.maxHp - k->CurHP());
  ShowText(c_text);
}

void ScoreProp::PropEffect() {
  PropBase::PropEffect();
  if (GameManager* gm = GameManager::Instance()) gm->SetCurScore(gm->CurScore() + m_score);
  ShowText(c_text);
}

bool KillProp::Condition(vt::Collider2D*) {
  EnemyCreateMgr* em = EnemyCreateMgr::Instance();
  if (!em) return false;
  // An entry's reference can come back null, so it is resolved and tested before IsDead; the first
  // living enemy settles the answer.
  for (const auto& ref : em->ActiveEnemys)
    if (EnemyCharacterBase* e = ref.Get(); e && !e->IsDead()) return true;
  return false;
}

void KillProp::PropEffect() {
  PropBase::PropEffect();
  // Counted at once; the enemies it fells go through their own deaths afterwards.
  if (GameManager* gm = GameManager::Instance()) gm->SetCurKills(gm->CurKills() + m_addKillCount);
  if (EnemyCreateMgr* em = EnemyCreateMgr::Instance()) em->KillActiveEnemy();
  ShowText(c_text);
}
