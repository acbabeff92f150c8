/*
 * Holds the settings in file-level globals behind static accessors; setters only record a value
 * for others to poll.
 */
#include "engine/core/Application.h"

namespace vt {
namespace {
int g_fps = 60;
bool g_background = true;
// Atomic, so another thread may raise or poll it without a data race; stays raised until
// ClearQuit.
std::atomic<bool> g_quit{false};
std::atomic<bool> g_splash{true};
}  // namespace

int Application::targetFrameRate() { return g_fps; }
void Application::SetTargetFrameRate(int fps) { g_fps = fps > 0 ? fps : 60; }
bool Application::runInBackground() { return g_background; }
void Application::SetRunInBackground(bool v) { g_background = v; }
void Application::Quit() { g_quit = true; }
bool Application::QuitRequested() { return g_quit; }
void Application::ClearQuit() { g_quit = false; }
void Application::StopSplashScreen() { g_splash = false; }
bool Application::SplashShowing() { return g_splash; }

}  // namespace vt
