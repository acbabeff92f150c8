#pragma once
// Enemy waves and phases: one pool per enemy kind, the eight stages of a run and their draw lists,
// spawning off screen left or right of the knight, the list of living enemies, and the rare
// neutral creature that follows a death.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/Enemies/E_EnemyType.h"
#include "game/Foundation/MonoSingleTon.h"
#include "game/GameFlow/EnemyCreatePhase.h"

class EnemyCharacterBase;
class EnemyPool;
namespace vt {
class GameObject;
}

class EnemyCreateMgr : public MonoSingleTon<EnemyCreateMgr> {
 public:
  using DeadCallback = std::function<void(EnemyCharacterBase*)>;

  // The stages of a run, in order; the last one lasts until the run ends.
  static const std::vector<EnemyCreatePhase> s_enemyCreatePhases;
  // Spawn heights of the neutral creatures, indexed like thirdPrefabs (Chick, Dragon).
  static constexpr std::array<float, 2> s_thirdCreateYPosOffset{-6.0f, -1.0f};

  static constexpr float MapHalfWidth = 40.0f;
  static constexpr int c_normalEnemyDeadCreateThirdPercent = 2;
  static constexpr int c_bossEnemyDeadCreateThirdPercent = 20;
  static constexpr int c_maxRaceThirdCount = 2;
  static constexpr float c_enemyCreateDelayDuration = 3.0f;
  static constexpr float c_enemyCreatePosSameOffset = 1.0f;

  // Per registered enemy kind: the score a kill gives and the power the knight gains.
  static const std::map<E_EnemyType, std::pair<int, int>>& EnemyScoreDic();

  // The stages this manager draws from: the run's table; a test may put its own.
  const std::vector<EnemyCreatePhase>* phases = &s_enemyCreatePhases;
  // Set with the scene, before InitPool. Indexed by E_EnemyType value; an empty template means
  // that kind is not built yet: it gets no pool and draws skip it. Pool sizes, boss rules and
  // count weights come from each kind's registration.
  std::vector<vt::Scene::Template> enemyPrefabs;
  // Creature templates, indexed by creature kind; empty entries are never picked.
  std::vector<vt::Scene::Template> thirdPrefabs;
  // World y of each kind's origin when it spawns, where set; else the registration's table height.
  // The scene sets the heights at which our own art stands on the arena floor.
  std::map<E_EnemyType, float> spawnHeights;
  // The same for the creatures, by creature kind; else s_thirdCreateYPosOffset.
  std::map<int, float> thirdSpawnHeights;

  // Raised with the phase index when a phase begins, and with 0 on every reset.
  vt::Event<int> OnPhaseChange;
  // Living enemies, in spawn order.
  std::vector<vt::ObjectRef<EnemyCharacterBase>> ActiveEnemys;
  // Living neutral creatures.
  std::vector<vt::ObjectRef<vt::GameObject>> ActiveThirds;

  // Run data back to the start of a run; raises OnPhaseChange(0).
  void InitData();
  // One pool per kind that has a template; only the first call does anything.
  void InitPool();
  // Every living enemy back to its pool and every creature gone, then InitData.
  void ResetEnemyAndThird();
  // Kills every living enemy, the last spawned first.
  void KillActiveEnemy();

  // An enemy of kind `_prefabIndex` from its pool, placed off screen and started; its death hands
  // it to `_beforeAction` (if any) and then back to the pool. Null for a kind without a pool. The
  // caller adds it to the living list.
  EnemyCharacterBase* CreateEnemyGo(int _prefabIndex, DeadCallback _beforeAction = {});
  void AddToActiveEnemy(EnemyCharacterBase* _enemy);
  void RemoveFormActiveEnemy(EnemyCharacterBase* _enemy);
  // An eye split off from another eye: living, but not counted toward the limit.
  void NormalEyeBorn(EnemyCharacterBase* _eye);
  // One neutral creature off screen, its death wired to RemoveFormActiveThird; null when no
  // creature template exists or none could be made.
  vt::GameObject* CreateThird();
  void RemoveFormActiveThird(vt::GameObject* _third);

  // A kind drawn from `_phase` that may spawn now (bosses within their limit, one of each kind at
  // most, not on cooldown; built kinds only). None when nothing acceptable is found.
  E_EnemyType DrawEnemyType(const EnemyCreatePhase& _phase);
  // Where a `_type` spawns: outside the visible window around the knight and away from the
  // previous spawn. Remembers the x as the previous spawn.
  vt::Vec3 GetCreatePos(E_EnemyType _type);

  int CurPhase() const { return m_curPhase; }
  // Null until the first phase of the run begins.
  const EnemyCreatePhase* CurEnemyCreatePhase() const { return m_curEnemyCreatePhase; }
  int CurBossCount() const;
  // Each enemy counts its kind's weight (a Human two, a Minoraur three); eyes split off from an
  // eye do not count.
  int CurEnemyCount() const;
  const std::set<E_EnemyType>& ActiveBossEnemyTypeType();
  int EyeBornCount() const { return m_eyeBornCount; }
  bool Boss_HumanCreateFlg() const { return BossMayCome(E_EnemyType::Human); }
  bool Boss_MinotaurCreateFlg() const { return BossMayCome(E_EnemyType::Minoraur); }
  // False while a boss kind is on its cooldown after one of it died.
  bool BossMayCome(E_EnemyType _type) const;
  // Seconds of game time (while the waves run) before a boss kind may come again; 0 when it may.
  float BossCooldownLeft(E_EnemyType _type) const;
  // Creatures released this run (a roll that made none does not count).
  int ThirdCreateCount() const { return m_thirdCreateCount; }
  float ScreenHalfWidth() const { return m_screenHalfWidth; }
  EnemyPool* GetEnemyPool(E_EnemyType _type) const;

  void Update() override;

 private:
  static constexpr int c_maxDrawTries = 64;

  bool Acceptable(E_EnemyType _type, const EnemyCreatePhase& _phase, bool _log);
  bool CreateEnemy();
  void BeginPhase(int _index);
  void UpdateBossCd(float _dt);
  void ReleaseToPool(EnemyCharacterBase* _enemy);
  void RollThird(E_EnemyType _deadType);
  float PlayerX();
  // x in -MapHalfWidth..MapHalfWidth outside the window around the knight, and more than
  // `_minGap` from `_avoid` when given; the window's farthest edge when nothing is free.
  float DrawFreeX(std::optional<float> _avoid, float _minGap);
  static bool Guiding();

  std::map<E_EnemyType, vt::ObjectRef<EnemyPool>> m_enemyPoolDic;
  bool m_poolInit = false;
  int m_curPhase = 0;
  const EnemyCreatePhase* m_curEnemyCreatePhase = nullptr;
  int m_eyeBornCount = 0;
  float m_enemyCreateTimer = 0;
  float m_screenHalfWidth = 2;
  std::optional<float> m_lastEnemyCreateXPos;
  // Boss kinds on cooldown: seconds since one of the kind died. A kind not here may come.
  std::map<E_EnemyType, float> m_bossCd;
  int m_thirdCreateCount = 0;
  float m_delayCreateEnemyTimer = 0;
  bool m_delayCreateEnemyFlg = false;
  vt::ObjectRef<vt::GameObject> _playerTf;
  std::set<E_EnemyType> m_activeBossEnemyType;
};
