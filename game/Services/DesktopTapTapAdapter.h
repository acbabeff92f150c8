#pragma once
#include "game/Services/ITapTapAdapter.h"

// Desktop stand-in for the platform: scripted answers, no network.
class DesktopTapTapAdapter : public ITapTapAdapter {
 public:
  bool loggedIn = false;
  void QueryCurrentAccount(std::function<void(bool)> done) override {
    if (done) done(loggedIn);
  }
};
