#pragma once
// Runs one play-through: score, kills and time of the run, and the transitions between runs.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/Enemies/E_EnemyType.h"
#include "game/Foundation/MonoSingleTon.h"

class CharacterBase;
class Knight_Girls;
namespace vt {
class GameObject;
class Transform;
}

class GameManager : public MonoSingleTon<GameManager> {
 public:
  static constexpr float c_playerStartXPos = 0.0f;
  static constexpr float c_playerStartYPos = -5.67f;
  static constexpr int c_holdParrySucScore = 15;
  static constexpr int c_parrySucScore = 25;
  static constexpr int c_perfectDashSucScore = 30;
  static constexpr const char* c_reviveTitle = "终焉";
  static constexpr const char* c_reviveMainMsg = "微光即将熄灭";
  static constexpr const char* c_reviveOtherMsg = "<color=#828282>仅有一次复活机会</color>";
  static constexpr const char* c_reviveSureStr = "<color=#FBD26A>立即复活</color>";
  static constexpr const char* c_reviveCancelStr = "<color=#828282>接受失败</color>";
  static constexpr const char* c_adFailPrefix = "加载失败";
  static constexpr const char* c_adFailSuffix = ",请检查网络连接";

  vt::Event<> OnUpdateDataEvent;
  vt::Event<> OnGameStartOrRestart;
  vt::Event<vt::Vec3> OnParrySuc;
  vt::Event<vt::Vec3> OnHoldParrySuc;
  vt::Event<vt::Vec3> OnPerfectDashSuc;
  // A pickup took effect, or the knight revived: where, and the text to float there.
  vt::Event<vt::Vec3, std::string> OnUseProp;

  int CurKills() const { return m_curKills; }
  void SetCurKills(int v);
  int CurScore() const { return m_curScore; }
  void SetCurScore(int v);
  float CurTime() const { return m_curTime; }
  int KnightDeadCount() const { return m_knightDeadCount; }

  // Settings and records kept in the store; every write is flushed at once.
  int BestPhase() const;
  void SetBestPhase(int v);
  int BestScore() const;
  void SetBestScore(int v);
  int BestKill() const;
  void SetBestKill(int v);
  int BestTime() const;
  void SetBestTime(int v);
  bool IsOnEnemyHpUI() const;
  void SetIsOnEnemyHpUI(bool v);
  bool IsOnVibration() const;
  void SetIsOnVibration(bool v);
  // The controls' scale moves in notches of a tenth over this range (the editor's slider); a
  // stored scale outside it, or not a number, reads as 1.
  static constexpr float c_minVirtualUIScale = 0.5f;
  static constexpr float c_maxVirtualUIScale = 1.5f;
  static constexpr float c_virtualUIScaleNotch = 0.1f;
  // How far under a notch a difference may fall from rounding and still count as a notch.
  static constexpr float c_virtualUIScaleGive = 0.005f;
  static bool IsValidVirtualUIScale(float v);
  // Camera-shake strength 0..1 (every shake scaled by it) and reduced flashes (ComfortSettings).
  float CameraShakeStrength() const;
  void SetCameraShakeStrength(float v);
  bool IsReducedFlashes() const;
  void SetIsReducedFlashes(bool v);
  float VirtualUIScale() const;
  // Stored only when it differs from the stored scale by a notch (or the stored one is damaged).
  void SetVirtualUIScale(float v);
  // A stored position that is not two numbers on the canvas reads as the default.
  vt::Vec2 VirtualVJAnchorPos() const;
  void SetVirtualVJAnchorPos(vt::Vec2 p);
  vt::Vec2 VirtualAtkAnchorPos() const;
  void SetVirtualAtkAnchorPos(vt::Vec2 p);
  vt::Vec2 VirtualDefAnchorPos() const;
  void SetVirtualDefAnchorPos(vt::Vec2 p);
  vt::Vec2 VirtualDashAnchorPos() const;
  void SetVirtualDashAnchorPos(vt::Vec2 p);
  void DeleteVjKey();
  void DeleteAtkKey();
  void DeleteDefKey();
  void DeleteDashKey();
  // "x_y" text of an anchored position; false when it does not hold two numbers.
  static bool ParsePos(const std::string& text, vt::Vec2& out);
  static std::string FormatPos(vt::Vec2 p);

  vt::Event<bool> OnEnemyUpUIStateChange;
  vt::Event<float> OnVirtualUIScaleChange;
  vt::Event<> OnUpdateVirtualUIPos;

  void Awake() override;
  // Listens to the knight's feats: this is where they are scored.
  void Start() override;
  void Update() override;
  void Init();
  // Back to the title screen from anywhere.
  void PrepareGame();
  // From the title screen into a run.
  void StartGame();
  // Play again: the world reset, then a new run.
  void ResetGame();
  // The in-game menu opened during a run / closed while paused.
  void PauseGame();
  void UnPauseGame();
  // The knight, found by the "Player" tag on first use; null without one.
  Knight_Girls* KnightGirls();
  vt::Transform* PlayerTf();
  void ParrySuc() { SetCurScore(m_curScore + c_parrySucScore); }
  void HoldParrySuc() { SetCurScore(m_curScore + c_holdParrySucScore); }
  void PrefectDashSuc() { SetCurScore(m_curScore + c_perfectDashSucScore); }
  void AddKillEnemyScore(E_EnemyType _type);
  // The run's score and kills, and the kind's worth of power for the knight that felled it.
  void CreditKill(CharacterBase& _knight, E_EnemyType _type);
  // The knight has finished dying: offer the revive or end the run.
  void AdOrEndGame();
  void EndGame();

 private:
  // The world back to a run's beginning: counters, effects, enemies, the knight.
  void ClearRun();
  // The HUD up and the game state a fresh run's.
  void EnterRun();
  void ResetEffect();
  void ResetEnemys();
  void ResetPlayerState();
  void ResetPlayerPos();
  void AcceptRevive(uint64_t run);
  void ListenTo(Knight_Girls& _knight);
  // The tutorial trains on enemies from the wave spawner's pools and zeroes the knight's power
  // when it is completed.
  void HookTutorial();

  int m_curKills = 0;
  int m_curScore = 0;
  float m_curTime = 0;
  int m_knightDeadCount = 0;
  // Bumped by every start, restart and return to the title: answers that arrive for an older
  // run (a late ad result, a dialog left open) are ignored.
  uint64_t m_runSerial = 0;
  vt::ObjectRef<vt::GameObject> m_player;
  vt::ObjectRef<Knight_Girls> m_knight;
  std::vector<vt::Subscription> m_knightSubs;
};
