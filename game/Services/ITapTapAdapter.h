#pragma once
// What the game needs from the account and advertising platform. The desktop build answers from
// its settings; a phone build talks to the real services. Answers may arrive on any thread:
// TapTapMgr hands them to the main thread.
#include <functional>

class ITapTapAdapter {
 public:
  virtual ~ITapTapAdapter() = default;
  // Whether an account is logged in; false when the query fails.
  virtual void QueryCurrentAccount(std::function<void(bool loggedIn)> done) = 0;
};
