/*
 * Starts a fresh game for each test, picks the knight and the scarecrow out of its scene, and
 * advances it in steps of a sixtieth of a second, so that tests can count frames as time. Do hands
 * over input, Frames or Until then runs the game on, and Count searches the in-memory event log
 * that SetUp turns on. A derived fixture that moves the scarecrow must set scarecrowX before it
 * calls this SetUp, because the spawn list is built there.
 */
#pragma once
// The training ground, headless, with the knight and one scarecrow, driven frame by frame the way
// the harness drives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/GameRuntime.h"
#include "content/InputScript.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/Enemies/TestScarecrow.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/InputMgr.h"
#include "game/Player/Knight_Girls.h"
#include "game/Player/Knight_Girls_States.h"
#include "tests/TestFolder.h"

class KnightFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RuntimeOptions o;
    o.scene = "training";
    o.dataDir = dataDir.string();
    o.spawns = {{"Scarecrow", scarecrowX}};
    game = std::make_unique<GameRuntime>(o);
    std::string error;
    // A failed start ends SetUp here: the test body is skipped, but TearDown still runs.
    ASSERT_TRUE(game->Start(error)) << error;
    EventLog::KeepInMemory(true);
    knight = game->GetScene().FindObjectOfType<Knight_Girls>();
    scarecrow = game->GetScene().FindObjectOfType<TestScarecrow>();
    ASSERT_NE(knight, nullptr);
    ASSERT_NE(scarecrow, nullptr);
    Frames(20);  // boot, settle on the ground
  }
  void TearDown() override {
    EventLog::KeepInMemory(false);
    // From here on knight and scarecrow must not be used.
    game.reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) game->RunFrame(1.0f / 60);
  }
  void Do(const std::string& verb, const std::string& arg) {
    InputCommand c;
    c.verb = verb;
    c.args = {arg};
    // The stick also needs its value as a number: "-1" gives x = -1, and text that is no number
    // makes std::stof throw.
    if (verb == "stick") c.x = std::stof(arg);
    game->Apply(c);
  }
  // Runs frames until `pred` holds (at most `limit`); returns the frames it took or -1.
  template <class P>
  int Until(P pred, int limit = 600) {
    // The test comes before the frame, so a condition that already holds returns 0, and one that
    // turns true in the third frame returns 3.
    for (int i = 0; i < limit; ++i) {
      if (pred()) return i;
      game->RunFrame(1.0f / 60);
    }
    return pred() ? limit : -1;
  }
  int Count(const std::string& needle) const {
    const std::string& m = EventLog::Memory();
    int n = 0;
    for (size_t p = m.find(needle); p != std::string::npos; p = m.find(needle, p + 1)) ++n;
    return n;
  }
  E_CharacterState KnightState() const { return knight->CurrentStateId(); }
  template <class S>
  S* StateOf(E_CharacterState id) const {
    // Null if the state under this id is not an S; callers use the result unchecked.
    return dynamic_cast<S*>(knight->Fsm()->GetTargetStateById(id));
  }

  float scarecrowX = 2.2f;
  vt::testing::TestFolder dataDir;
  std::unique_ptr<GameRuntime> game;
  Knight_Girls* knight = nullptr;
  TestScarecrow* scarecrow = nullptr;
};
