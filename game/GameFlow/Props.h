/*
 * Declares pickup kinds that differ in text, amount, condition and drop weight, while PropBase
 * keeps the shared touch rules and the removal.
 */
#pragma once
// The five pickups: defence, attack, a full heal, score, and kills that clear the field.
#include "game/GameFlow/PropBase.h"

class ArmorProp : public PropBase {
 public:
  static constexpr const char* c_text = "<color=#002FA7>防御+1!</color>";
  // The +1 in c_text is fixed text and is not built from this amount, so change the two together.
  float m_addDef = 1;
  const char* KindName() const override { return "ArmorProp"; }
  void PropEffect() override;
};

class SwordProp : public PropBase {
 public:
  static constexpr const char* c_text = "<color=#E60000>攻击+1!</color>";
  float m_addAttack = 1;
  const char* KindName() const override { return "SwordProp"; }
  void PropEffect() override;
};

class MedicineProp : public PropBase {
 public:
  static constexpr const char* c_text = "<color=#B05923>治疗!</color>";
  const char* KindName() const override { return "MedicineProp"; }
  // Only a hurt knight takes it.
  bool Condition(vt::Collider2D* _other) override;
  void PropEffect() override;
};

class ScoreProp : public PropBase {
 public:
  static constexpr const char* c_text = "<color=#900021>分数增加!</color>";
  int m_score = 100;
  const char* KindName() const override { return "ScoreProp"; }
  void PropEffect() override;
};

class KillProp : public PropBase {
 public:
  static constexpr const char* c_text = "<color=#900021>击杀增加!</color>";
  // This only hides the base constant of the same name. The override of Probability() below is
  // what makes the 2 reach code that holds a PropBase pointer.
  static constexpr int c_probability = 2;
  // A flat amount, independent of the field: with two enemies alive the count still rises by 5.
  int m_addKillCount = 5;
  const char* KindName() const override { return "KillProp"; }
  int Probability() const override { return c_probability; }
  // Only while some enemy is alive.
  bool Condition(vt::Collider2D* _other) override;
  void PropEffect() override;
};
