// Losing the window's focus pauses a run a person plays; a run played by a timeline or the bot
// ignores it (another window on the same display must not pause it), and a recorded live run
// writes the pause into its timeline so the replay pauses there too.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "content/GameRuntime.h"
#include "content/Replay.h"
#include "engine/platform/Input.h"
#include "game/Systems/GameStateMgr.h"
#include "tests/TestFolder.h"

namespace {

struct Case {
  const char* name;
  bool followWindowFocus;
  const char* state;  // after the focus is lost
};

TEST(WindowFocus, PausesOnlyARunAPersonPlays) {
  for (const Case& c : {Case{"played", true, "Pause"}, Case{"scripted", false, "Run"}}) {
    vt::testing::TestFolder dir;
    auto recorder = std::make_unique<replay::Recorder>();
    ASSERT_TRUE(recorder->Open((dir.path() / "run.txt").string()));
    RuntimeOptions o;
    o.scene = "arena";
    o.dataDir = dir.path().string();
    o.followWindowFocus = c.followWindowFocus;
    o.recorder = recorder.get();
    auto game = std::make_unique<GameRuntime>(o);
    std::string error;
    ASSERT_TRUE(game->Start(error)) << error;
    for (int i = 0; i < 60; ++i) game->RunFrame(1.0f / 60);
    ASSERT_EQ(ToString(GameStateMgr::Instance()->CurGameState()), std::string("Run")) << c.name;
    vt::Input::MutableState().SetFocused(false);
    game->RunFrame(1.0f / 60);
    vt::Input::MutableState().Clear();
    for (int i = 0; i < 5; ++i) game->RunFrame(1.0f / 60);
    EXPECT_EQ(ToString(GameStateMgr::Instance()->CurGameState()), std::string(c.state)) << c.name;
    game.reset();
    recorder.reset();
    std::ifstream in(dir.path() / "run.txt");
    std::stringstream text;
    text << in.rdbuf();
    const std::string timeline = text.str();
    EXPECT_EQ(timeline.find("60 focus lost") != std::string::npos, c.followWindowFocus) << c.name << "\n" << timeline;
  }
}

}  // namespace
