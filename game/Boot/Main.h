#pragma once
// The boot object: initialises every manager in a fixed order, waits a moment, starts the music,
// asks the account service who is logged in and shows the first panel.
#include <string>
#include <vector>

#include "engine/core/Component.h"

class Main : public vt::Component {
 public:
  static constexpr float c_bootWait = 0.2f;  // seconds of real time
  bool showFirstPanel = true;                 // the training ground starts without a panel

  void Awake() override;
  // Each completed boot step, in order ("GameManager.Init", ..., "ShowPanel:StartPanel").
  const std::vector<std::string>& BootSteps() const { return m_steps; }
  bool BootFinished() const { return m_finished; }

 private:
  vt::Routine Boot();
  void Step(const char* name);
  std::vector<std::string> m_steps;
  bool m_finished = false;
};

// The start-up hook: the runtime calls it on the main thread before the splash would show, and
// the splash is stopped there and then.
class SkipSplash {
 public:
  static void BeforeSplashScreen();
};
