#pragma once
#include "game/Services/ITapTapAdapter.h"

// Desktop stand-in for the platform: scripted answers, no network.
class DesktopTapTapAdapter : public ITapTapAdapter {
 public:
  bool loggedIn = true;  // the desktop opens on the start screen unless its settings say otherwise
  void QueryCurrentAccount(std::function<void(bool)> done) override {
    if (done) done(loggedIn);
  }
};
