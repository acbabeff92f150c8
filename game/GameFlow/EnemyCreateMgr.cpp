/*
 * Fills the arena with enemies during a run and takes them back when they die. Update waits out a
 * start delay, moves through the phases by kill count and, while there is room, draws a kind,
 * takes an enemy from its pool and places it outside the player's view. Each spawned enemy carries
 * a DeadAction that leads back here, where it leaves the active list, returns to its pool and may
 * release a neutral creature. InitPool has to run before anything can spawn, and InitData resets
 * the run's counters and lists.
 */
#include "game/GameFlow/EnemyCreateMgr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "game/Foundation/MyDebug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/Character/CharacterKind.h"
#include "game/Enemies/EnemyCharacterBase.h"
#include "game/Enemies/Enemy_Normal_Monster_Eye.h"
#include "game/Enemies/ThirdCharacterBase.h"
#include "game/GameFlow/EnemyPool.h"
#include "game/Foundation/EventLog.h"
#include "game/Foundation/ScreenPosUtil.h"
#include "game/GameFlow/GameManager.h"
#include "game/Systems/GameStateMgr.h"
#include "game/Systems/NoviceGuideMgr.h"

namespace {
using T = E_EnemyType;

// A draw list from (kind, entries) pairs, in the order given.
std::vector<E_EnemyType> List(std::initializer_list<std::pair<E_EnemyType, int>> kinds) {
  std::vector<E_EnemyType> out;
  // The number of copies is the weight: Soul 4, Wolf 2, Skeleton 1 gives seven entries, so one
  // draw yields Soul with a chance of 4 in 7.
  for (auto [kind, n] : kinds) out.insert(out.end(), static_cast<size_t>(n), kind);
  return out;
}

// Registered enemy kinds in type order: the order pools are made in.
std::vector<const CharacterKind*> EnemyKinds() {
  std::vector<const CharacterKind*> out;
  for (const CharacterKind* k : CharacterKinds::All())
    if (k->group == E_KindGroup::Enemy) out.push_back(k);
  // The sort is stable, so kinds with an equal type number keep the order in which All lists them.
  std::stable_sort(out.begin(), out.end(), [](const auto* x, const auto* y) { return x->type < y->type; });
  return out;
}
}  // namespace

// Rows must stay in ascending order of kills, because Update compares the kill count only with the
// row after the current one.
const std::vector<EnemyCreatePhase> EnemyCreateMgr::s_enemyCreatePhases = {
    {0, List({{T::Soul, 4}, {T::Wolf, 2}, {T::Skeleton, 1}}), 5, 12, 0, 2},
    {10, List({{T::Soul, 3}, {T::Wolf, 3}, {T::Skeleton, 4}, {T::LightningMage, 2}, {T::Magican, 1}}), 6, 12, 0, 3},
    {30,
     List({{T::Soul, 2}, {T::Wolf, 2}, {T::Skeleton, 3}, {T::LightningMage, 2}, {T::Magican, 2}, {T::Hat, 2}, {T::Eye, 1},
           {T::Human, 1}}),
     7, 12, 1, 3},
    {60,
     List({{T::Soul, 1}, {T::Wolf, 2}, {T::Skeleton, 4}, {T::LightningMage, 3}, {T::Magican, 3}, {T::Eye, 3}, {T::Hat, 2},
           {T::Human, 2}, {T::Minoraur, 1}}),
     8, 11, 1, 3},
    {100,
     List({{T::Soul, 1}, {T::Wolf, 2}, {T::Skeleton, 4}, {T::LightningMage, 3}, {T::Magican, 3}, {T::Eye, 4}, {T::Hat, 3},
           {T::Human, 3}, {T::Minoraur, 2}}),
     10, 10, 2, 3},
    {150, List({{T::Magican, 1}, {T::Eye, 1}, {T::Hat, 1}}), 16, 9, 0, 3},
    {170,
     List({{T::Skeleton, 2}, {T::LightningMage, 3}, {T::Magican, 3}, {T::Eye, 4}, {T::Hat, 3}, {T::Human, 4},
           {T::Minoraur, 3}}),
     14, 9, 2, 3},
    {240,
     List({{T::Skeleton, 2}, {T::LightningMage, 3}, {T::Magican, 3}, {T::Eye, 4}, {T::Hat, 3}, {T::Human, 4},
           {T::Minoraur, 4}}),
     15, 7, 2, 3},
};

// Maps each enemy kind to its score and power. The reference is to a shared table that is cleared
// and refilled after a registration change, so don't hold iterators into it across calls.
const std::map<E_EnemyType, std::pair<int, int>>& EnemyCreateMgr::EnemyScoreDic() {
  // Rebuilt only when a kind is registered or removed: a kill reads it without allocating.
  static std::map<E_EnemyType, std::pair<int, int>> table;
  // Starts at the largest unsigned value so that the first call finds a different version and
  // builds the table.
  static unsigned builtFor = ~0u;
  if (builtFor != CharacterKinds::Version()) {
    table.clear();
    for (const CharacterKind* k : CharacterKinds::All())
      if (k->group == E_KindGroup::Enemy) table[static_cast<E_EnemyType>(k->type)] = {k->score, k->power};
    builtFor = CharacterKinds::Version();
  }
  return table;
}

// ---- run data and pools --------------------------------------------------------------------------

void EnemyCreateMgr::InitData() {
  m_curPhase = 0;
  OnPhaseChange(0);
  // Null makes the next active Update call BeginPhase(0), so OnPhaseChange(0) runs again once the
  // start delay has passed.
  m_curEnemyCreatePhase = nullptr;
  m_eyeBornCount = 0;
  m_enemyCreateTimer = 0;
  // Half the visible width plus a margin of 2: a view from -9 to 9 gives 11. With no camera both
  // corners are 0 and only the margin remains.
  m_screenHalfWidth = (ScreenPosUtil::GetScreenWorldMaxPos().x - ScreenPosUtil::GetScreenWorldMinPos().x) * 0.5f + 2;
  ActiveEnemys.clear();
  ActiveThirds.clear();
  m_bossCd.clear();
  m_lastEnemyCreateXPos.reset();
  m_thirdCreateCount = 0;
  m_delayCreateEnemyTimer = 0;
  m_delayCreateEnemyFlg = false;
}

void EnemyCreateMgr::InitPool() {
  // Pools are made once. A kind whose template is set after this call gets no pool from a later
  // one.
  if (m_poolInit) return;
  m_poolInit = true;
  for (const CharacterKind* k : EnemyKinds()) {
    const auto kind = static_cast<E_EnemyType>(k->type);
    const auto index = static_cast<size_t>(k->type);
    // The range tests must come before the element access: a negative type turns into a huge index
    // when cast.
    if (k->type < 0 || index >= enemyPrefabs.size() || !enemyPrefabs[index]) {
      MyDebug::LogDebugf("enemy pools: {} has no template yet, no pool", k->name);
      continue;
    }
    vt::GameObject* holder = scene().CreateGameObject(k->name + "_EnemyPool", &gameObject());
    auto* pool = holder->AddComponent<EnemyPool>();
    m_enemyPoolDic[kind] = pool;
    pool->Init(enemyPrefabs[index], k->pool.defaultSize, k->pool.maxSize, k->pool.preloadSize, true);
  }
  // An eye that splits takes its two children from the eye pool.
  vt::ObjectRef<EnemyPool> eyes(GetEnemyPool(T::Eye));
  // The function is stored outside this manager, so it holds an ObjectRef instead of a raw pointer
  // and gives null once the pool is gone.
  Enemy_Normal_Monster_Eye::GetEye = [eyes]() -> EnemyCharacterBase* {
    EnemyPool* pool = eyes.Get();
    return pool ? pool->Get() : nullptr;
  };
}

// Null both for a kind that never got a pool and for a pool whose object no longer exists.
EnemyPool* EnemyCreateMgr::GetEnemyPool(E_EnemyType _type) const {
  auto it = m_enemyPoolDic.find(_type);
  return it == m_enemyPoolDic.end() ? nullptr : it->second.Get();
}

void EnemyCreateMgr::ReleaseToPool(EnemyCharacterBase* _enemy) {
  if (EnemyPool* pool = GetEnemyPool(_enemy->EnemyType())) {
    pool->Release(_enemy);
  } else {
    // Not one of ours (placed by hand): nothing to keep it for.
    scene().Destroy(&_enemy->gameObject());
  }
}

// Hands enemies to their pools directly instead of through RemoveFormActiveEnemy, so this path
// itself starts no boss cooldown and rolls no creature. InitData comes last because it empties the
// lists walked here.
void EnemyCreateMgr::ResetEnemyAndThird() {
  // A copy: releasing may run enemy code that touches the list.
  const auto enemies = ActiveEnemys;
  for (auto it = enemies.rbegin(); it != enemies.rend(); ++it)
    if (EnemyCharacterBase* e = it->Get()) ReleaseToPool(e);
  for (auto& ref : ActiveThirds)
    if (vt::GameObject* go = ref.Get()) scene().Destroy(go);
  InitData();
}

void EnemyCreateMgr::KillActiveEnemy() {
  // Walks a copy because a death that reaches RemoveFormActiveEnemy erases from ActiveEnemys,
  // which would break the iteration.
  const auto enemies = ActiveEnemys;
  for (auto it = enemies.rbegin(); it != enemies.rend(); ++it)
    if (EnemyCharacterBase* e = it->Get()) e->Dead();
}

// ---- counts ----------------------------------------------------------------------------------------

int EnemyCreateMgr::CurBossCount() const {
  int n = 0;
  for (const auto& ref : ActiveEnemys)
    if (EnemyCharacterBase* e = ref.Get(); e && IsBoss(e->EnemyType())) ++n;
  return n;
}

// Weighted count that the phase limits are compared with. A kind may count for more or less than
// one, and an unregistered kind counts as one.
int EnemyCreateMgr::CurEnemyCount() const {
  int n = 0;
  for (const auto& ref : ActiveEnemys) {
    EnemyCharacterBase* e = ref.Get();
    if (!e) continue;
    const CharacterKind* k = KindOf(e->EnemyType());
    n += k ? k->countWeight : 1;
  }
  // Takes off one for each eye born from a split. If an eye weighs 1, an eye with two living
  // children counts 1 + 1 + 1 - 2 = 1, so splitting does not use up spawn room.
  return n - m_eyeBornCount;
}

// Refills one member set on each call, so a reference kept from an earlier call changes with it.
const std::set<E_EnemyType>& EnemyCreateMgr::ActiveBossEnemyTypeType() {
  m_activeBossEnemyType.clear();
  for (const auto& ref : ActiveEnemys)
    if (EnemyCharacterBase* e = ref.Get(); e && IsBoss(e->EnemyType())) m_activeBossEnemyType.insert(e->EnemyType());
  return m_activeBossEnemyType;
}

// ---- per frame -------------------------------------------------------------------------------------

bool EnemyCreateMgr::Guiding() {
  NoviceGuideMgr* g = NoviceGuideMgr::Instance();
  return g && g->IsNoviceGuiding();
}

void EnemyCreateMgr::Update() {
  GameStateMgr* state = GameStateMgr::Instance();
  // Outside the Run state and during the guide nothing below advances: neither the start delay,
  // nor boss cooldowns, nor the spawn timer.
  if (!state || state->CurGameState() != E_GameState::Run || Guiding()) return;
  const float dt = vt::Time::deltaTime();

  // The flag stays set until InitData clears it, so the delay is served once per run.
  if (!m_delayCreateEnemyFlg) {
    m_delayCreateEnemyTimer += dt;
    if (m_delayCreateEnemyTimer < c_enemyCreateDelayDuration) return;
    m_delayCreateEnemyTimer = 0;
    m_delayCreateEnemyFlg = true;
  }

  UpdateBossCd(dt);

  // One phase per frame: a kill-all that jumps two thresholds takes two frames to catch up.
  if (!m_curEnemyCreatePhase) {
    BeginPhase(0);
  } else if (m_curPhase + 1 < static_cast<int>(phases->size())) {
    GameManager* gm = GameManager::Instance();
    const int kills = gm ? gm->CurKills() : 0;
    if (kills >= (*phases)[static_cast<size_t>(m_curPhase + 1)].kills) BeginPhase(m_curPhase + 1);
  }

  const EnemyCreatePhase* p = m_curEnemyCreatePhase;
  // At the limit the spawn timer stands still as well, so time spent with a full arena does not
  // count towards the next enemy.
  if (!p || CurEnemyCount() >= p->maxEnemyCount) return;
  // Below the awake count one enemy is tried per frame without waiting; the timer runs only from
  // that count upwards.
  if (CurEnemyCount() < p->awakeEnemyCount)
    CreateEnemy();
  else
    m_enemyCreateTimer += dt;
  // Counted again because CreateEnemy may just have added one.
  const int n = CurEnemyCount();
  // Up to half the limit the wait is halved. With a limit of 6 and a duration of 10, counts up to
  // 3 wait 5, while 4 and 5 wait the full 10.
  if (static_cast<float>(p->maxEnemyCount) * 0.5f >= static_cast<float>(n)) {
    if (m_enemyCreateTimer >= p->enemyCreateDuration * 0.5f) CreateEnemy();
  } else if (n < p->maxEnemyCount) {
    if (m_enemyCreateTimer >= p->enemyCreateDuration) CreateEnemy();
  }
}

// Entries count up from 0, and BossMayCome tests only whether one is present. An entry that
// reaches the cooldown is erased by the next update, as is one whose kind is no longer registered.
void EnemyCreateMgr::UpdateBossCd(float _dt) {
  for (auto it = m_bossCd.begin(); it != m_bossCd.end();) {
    const CharacterKind* k = KindOf(it->first);
    if (!k || it->second >= k->bossCooldown) {
      it = m_bossCd.erase(it);
    } else {
      it->second += _dt;
      ++it;
    }
  }
}

bool EnemyCreateMgr::BossMayCome(E_EnemyType _type) const { return !m_bossCd.count(_type); }

float EnemyCreateMgr::BossCooldownLeft(E_EnemyType _type) const {
  auto it = m_bossCd.find(_type);
  const CharacterKind* k = KindOf(_type);
  if (it == m_bossCd.end() || !k) return 0;
  // Clamped because the last step can overshoot: 30.02 counted against a cooldown of 30 reads as
  // 0, not as a negative time.
  return std::max(0.0f, k->bossCooldown - it->second);
}

// The index must be valid in *phases. The stored pointer refers to an element of that list, so the
// list must not be resized or replaced while a phase is active.
void EnemyCreateMgr::BeginPhase(int _index) {
  m_curPhase = _index;
  m_curEnemyCreatePhase = &(*phases)[static_cast<size_t>(_index)];
  if (EventLog::Enabled()) EventLog::Record("phase", {{"phase", _index}});
  OnPhaseChange(_index);
}

// ---- spawning --------------------------------------------------------------------------------------

bool EnemyCreateMgr::Acceptable(E_EnemyType _type, const EnemyCreatePhase& _phase, bool _log) {
  // A kind without a pool is refused first. Other kinds pass at once; a boss must also fit the
  // phase's boss limit, have no living twin and be off cooldown. _log changes only the message,
  // never the answer.
  if (!GetEnemyPool(_type)) {
    if (_log) MyDebug::LogDebugf("enemy spawn: {} is not built yet, drawing again", ToString(_type));
    return false;
  }
  if (!IsBoss(_type)) return true;
  if (CurBossCount() >= _phase.maxBossCount) return false;
  // One of each boss at a time (asked without building the set, which allocates).
  for (const auto& ref : ActiveEnemys)
    if (EnemyCharacterBase* e = ref.Get(); e && e->EnemyType() == _type) return false;
  return BossMayCome(_type);
}

E_EnemyType EnemyCreateMgr::DrawEnemyType(const EnemyCreatePhase& _phase) {
  const auto& list = _phase.enemyTypes;
  if (list.empty()) return T::None;
  const int size = static_cast<int>(list.size());
  for (int i = 0; i < c_maxDrawTries; ++i) {
    // Drawing by position makes repeated entries count as weight; the result must stay below size.
    const E_EnemyType t = list[static_cast<size_t>(vt::Random::Range(0, size))];
    if (Acceptable(t, _phase, true)) return t;
  }
  // Only a list that is almost all blocked gets here: settle for its first acceptable entry.
  for (E_EnemyType t : list)
    if (Acceptable(t, _phase, false)) return t;
  MyDebug::LogDebug("enemy spawn: nothing in this phase may come now");
  return T::None;
}

bool EnemyCreateMgr::CreateEnemy() {
  if (!m_curEnemyCreatePhase) return false;
  const E_EnemyType t = DrawEnemyType(*m_curEnemyCreatePhase);
  if (t == T::None) return false;
  EnemyCharacterBase* e = CreateEnemyGo(static_cast<int>(t));
  if (!e) return false;
  AddToActiveEnemy(e);
  // Reset only after a success. A failed draw keeps the elapsed time, so the next frame can try
  // again at once.
  m_enemyCreateTimer = 0;
  return true;
}

// Does not list the enemy: the caller must pass it to AddToActiveEnemy, as CreateEnemy does. For
// an unlisted enemy RemoveFormActiveEnemy returns early and the pool does not get it back.
EnemyCharacterBase* EnemyCreateMgr::CreateEnemyGo(int _prefabIndex, DeadCallback _beforeAction) {
  const auto kind = static_cast<E_EnemyType>(_prefabIndex);
  EnemyPool* pool = GetEnemyPool(kind);
  if (!pool) {
    MyDebug::LogDebugf("enemy spawn: no pool for {}", ToString(kind));
    return nullptr;
  }
  EnemyCharacterBase* e = pool->Get();
  if (!e) return nullptr;
  const vt::Vec3 pos = GetCreatePos(e->EnemyType());
  // Position and rotation are set before SetActive, so activation finds the enemy in its new place
  // and not where it was last used.
  e->transform().SetPosition(pos);
  e->transform().SetRotation(0);
  e->gameObject().SetActive(true);
  e->ToStartState();
  if (auto* eye = dynamic_cast<Enemy_Normal_Monster_Eye*>(e)) eye->NormalBornAction = [this](Enemy_Normal_Monster_Eye* child) { NormalEyeBorn(child); };
  if (!_beforeAction) {
    // The common case captures only the manager: small enough to live inside the function, so a
    // spawn allocates nothing.
    e->DeadAction = [this](EnemyCharacterBase* dead) { RemoveFormActiveEnemy(dead); };
  } else {
    // The extra callback runs before removal, so it still finds the enemy in the active list and
    // not yet released.
    e->DeadAction = [this, before = std::move(_beforeAction)](EnemyCharacterBase* dead) {
      EnemyCreateMgr* self = this;  // the handler clears DeadAction, which owns this closure
      before(dead);
      self->RemoveFormActiveEnemy(dead);
    };
  }
  if (EventLog::Enabled())
    EventLog::Record("spawn", {{"enemy", std::string(ToString(kind))}, {"x", static_cast<double>(pos.x)}, {"boss", IsBoss(kind)}});
  return e;
}

void EnemyCreateMgr::AddToActiveEnemy(EnemyCharacterBase* _enemy) {
  if (!_enemy) return;
  // A second entry would count the enemy twice and stay behind after its death, since removal
  // erases one entry.
  if (std::find(ActiveEnemys.begin(), ActiveEnemys.end(), vt::ObjectRef<EnemyCharacterBase>(_enemy)) != ActiveEnemys.end())
    return;
  ActiveEnemys.emplace_back(_enemy);
}

// The list works as a guard: a second call for the same enemy finds no entry and returns, so
// release, cooldown and creature roll happen once.
void EnemyCreateMgr::RemoveFormActiveEnemy(EnemyCharacterBase* _enemy) {
  if (!_enemy) return;
  _enemy->DeadAction = nullptr;
  auto it = std::find(ActiveEnemys.begin(), ActiveEnemys.end(), vt::ObjectRef<EnemyCharacterBase>(_enemy));
  if (it == ActiveEnemys.end()) return;
  // Read before the release, which may destroy the enemy, because the roll below still needs it.
  const E_EnemyType kind = _enemy->EnemyType();
  if (IsBoss(kind)) m_bossCd.try_emplace(kind, 0.0f);  // its cooldown starts now (or runs on)
  ActiveEnemys.erase(it);
  ReleaseToPool(_enemy);
  if (!Guiding()) RollThird(kind);
}

// Lists a split-off eye and wires it like a spawned one, so its own children are reported here
// too. The born count goes up with the listing and down again when the child dies.
void EnemyCreateMgr::NormalEyeBorn(EnemyCharacterBase* _eye) {
  if (!_eye) return;
  AddToActiveEnemy(_eye);
  ++m_eyeBornCount;
  if (auto* eye = dynamic_cast<Enemy_Normal_Monster_Eye*>(_eye))
    eye->NormalBornAction = [this](Enemy_Normal_Monster_Eye* child) { NormalEyeBorn(child); };
  _eye->DeadAction = [this](EnemyCharacterBase* dead) {
    EnemyCreateMgr* self = this;  // the handler clears DeadAction, which owns this closure
    self->RemoveFormActiveEnemy(dead);
    // The floor matters when InitData has cleared the count while a child lives on: -1 would be
    // subtracted in CurEnemyCount and raise it by one.
    self->m_eyeBornCount = std::max(0, self->m_eyeBornCount - 1);
  };
}

// ---- neutral creatures -----------------------------------------------------------------------------

void EnemyCreateMgr::RollThird(E_EnemyType _deadType) {
  if (!enabled()) return;  // a spawner switched off (the training ground) releases nothing
  if (m_thirdCreateCount >= c_maxRaceThirdCount) return;
  const int percent = IsBoss(_deadType) ? c_bossEnemyDeadCreateThirdPercent : c_normalEnemyDeadCreateThirdPercent;
  // With a percentage of 10, the draws 0 to 9 release a creature and 10 to 99 do not.
  if (vt::Random::Range(0, 100) >= percent) return;
  if (EventLog::Enabled()) EventLog::Record("thirdRoll", {{"enemy", std::string(ToString(_deadType))}});
  // Only a creature that is actually released uses up one of the run's two.
  if (CreateThird()) {
    ++m_thirdCreateCount;
  } else {
    MyDebug::LogDebugf("creature roll after {} came up, but no creature could be made", ToString(_deadType));
  }
}

vt::GameObject* EnemyCreateMgr::CreateThird() {
  // Collects the slot numbers of usable templates. Empty slots are never drawn, and the original
  // index still selects the matching spawn height below.
  std::vector<size_t> built;
  for (size_t i = 0; i < thirdPrefabs.size(); ++i)
    if (thirdPrefabs[i]) built.push_back(i);
  if (built.empty()) {
    MyDebug::LogDebug("creature spawn: no creature is built yet");
    return nullptr;
  }
  const size_t index = built[static_cast<size_t>(vt::Random::Range(0, static_cast<int>(built.size())))];
  vt::GameObject* go = scene().Instantiate(thirdPrefabs[index]);
  if (!go) return nullptr;
  float y = index < s_thirdCreateYPosOffset.size() ? s_thirdCreateYPosOffset[index] : 0.0f;
  // An entry in thirdSpawnHeights wins over the offset table; a slot found in neither spawns at
  // height 0.
  if (auto h = thirdSpawnHeights.find(static_cast<int>(index)); h != thirdSpawnHeights.end()) y = h->second;
  const float x = DrawFreeX(std::nullopt, 0);
  go->transform().SetPosition({x, y, 0});
  go->transform().SetRotation(0);
  go->SetActive(true);
  if (auto* third = go->GetComponent<ThirdCharacterBase>()) {
    third->DeadAction = [this](ThirdCharacterBase* dead) {
      EnemyCreateMgr* self = this;  // the handler clears DeadAction, which owns this closure
      self->RemoveFormActiveThird(&dead->gameObject());
    };
  }
  ActiveThirds.emplace_back(go);
  if (EventLog::Enabled()) EventLog::Record("thirdSpawn", {{"who", go->name()}, {"x", static_cast<double>(x)}});
  return go;
}

// Only ends the tracking: the callback is cleared and the entry erased, but the object is not
// destroyed here. A creature that is not listed is tolerated.
void EnemyCreateMgr::RemoveFormActiveThird(vt::GameObject* _third) {
  if (!_third) return;
  if (auto* third = _third->GetComponent<ThirdCharacterBase>()) third->DeadAction = nullptr;
  auto it = std::find(ActiveThirds.begin(), ActiveThirds.end(), vt::ObjectRef<vt::GameObject>(_third));
  if (it != ActiveThirds.end()) ActiveThirds.erase(it);
}

// ---- spawn position --------------------------------------------------------------------------------

float EnemyCreateMgr::PlayerX() {
  // The player is cached and searched for again once the reference is empty. With no player the
  // view window is centred on 0.
  vt::GameObject* p = _playerTf.Get();
  if (!p) {
    p = scene().FindWithTag("Player");
    _playerTf = p;
  }
  return p ? p->transform().position().x : 0.0f;
}

float EnemyCreateMgr::DrawFreeX(std::optional<float> _avoid, float _minGap) {
  const float p = PlayerX();
  const float w = m_screenHalfWidth;
  auto free = [&](float x) {
    // Both ends of the window count as taken, and the gap test is strict as well. A stretch's end
    // point can therefore fail this test.
    if (x >= p - w && x <= p + w) return false;
    return !_avoid || std::fabs(x - *_avoid) > _minGap;
  };

  // The free stretches of the range: the whole range minus the window minus the gap. Two cuts
  // leave at most three stretches; kept on the stack, as a spawn happens mid-fight.
  struct Spans {
    std::array<std::pair<float, float>, 4> at{};
    size_t n = 0;
    auto begin() const { return at.begin(); }
    auto end() const { return at.begin() + static_cast<std::ptrdiff_t>(n); }
    const std::pair<float, float>& back() const { return at[n - 1]; }
  } spans;
  spans.at[spans.n++] = {-MapHalfWidth, MapHalfWidth};
  // Removes lo..hi from each stretch and keeps what is left on either side; a stretch the cut does
  // not touch stays whole.
  auto cut = [&spans](float lo, float hi) {
    Spans out;
    for (auto [a, b] : spans) {
      if (lo > a && std::min(b, lo) > a) out.at[out.n++] = {a, std::min(b, lo)};
      if (hi < b && b > std::max(a, hi)) out.at[out.n++] = {std::max(a, hi), b};
    }
    spans = out;
  };
  // With a half width of 30, the player at 5 and w 12, this leaves -30..-7 and 17..30. Avoiding 20
  // with a gap of 2 then splits the second into 17..18 and 22..30, a total length of 32.
  cut(p - w, p + w);
  if (_avoid) cut(*_avoid - _minGap, *_avoid + _minGap);
  float length = 0;
  for (auto [a, b] : spans) length += b - a;

  // Returning here also guarantees at least one stretch for spans.back() further down.
  if (length <= 0) {
    // A view wider than the arena: the far side is the least visible place left.
    const float edge = std::fabs(-MapHalfWidth - p) > std::fabs(MapHalfWidth - p) ? -MapHalfWidth : MapHalfWidth;
    MyDebug::LogDebugf("spawn position: nothing free around x {} (half window {}), using the edge {}", p, w, edge);
    return edge;
  }
  // Draws over the whole range first and keeps the first free hit, which favours no free stretch
  // beyond its length.
  for (int i = 0; i < c_maxDrawTries; ++i) {
    const float x = vt::Random::Range(-MapHalfWidth, MapHalfWidth);
    if (free(x)) return x;
  }
  // Little is free: draw straight from the free stretches.
  float u = vt::Random::Range(0.0f, length);
  // Lays the stretches end to end and walks to u. With lengths 23, 1 and 8, u = 23.5 passes the
  // first and lands 0.5 into the second, at 17.5.
  for (auto [a, b] : spans) {
    if (u <= b - a) {
      const float x = a + u;
      return free(x) ? x : (a + b) * 0.5f;  // an excluded end point: the stretch's middle is free
    }
    u -= b - a;
  }
  // Reached only if rounding leaves u just beyond the last stretch.
  return (spans.back().first + spans.back().second) * 0.5f;
}

vt::Vec3 EnemyCreateMgr::GetCreatePos(E_EnemyType _type) {
  const float x = DrawFreeX(m_lastEnemyCreateXPos, c_enemyCreatePosSameOffset);
  // Only the latest position is remembered, so the gap holds between consecutive spawns, not
  // between all living enemies. InitData clears it, which frees the first spawn from the gap.
  m_lastEnemyCreateXPos = x;
  // A height set in spawnHeights wins over the kind's own tableSpawnY; an unregistered kind spawns
  // at 0.
  if (auto h = spawnHeights.find(_type); h != spawnHeights.end()) return {x, h->second, 0};
  const CharacterKind* k = KindOf(_type);
  return {x, k ? k->tableSpawnY : 0.0f, 0};
}
