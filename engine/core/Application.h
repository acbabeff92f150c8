#pragma once
// Process-wide application settings the game may change: frame rate, background running,
// quitting, the start-up splash.
#include <atomic>

namespace vt {

class Application {
 public:
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static bool runInBackground();
  static void SetRunInBackground(bool v);
  static void Quit();
  static bool QuitRequested();
  static void ClearQuit();
  static void StopSplashScreen();
  static bool SplashShowing();
};

}  // namespace vt
