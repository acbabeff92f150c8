#pragma once
// The screens as the game below the UI names them, and its one modal question. The UI stands above
// everything that asks for them, so it is the UI that puts its panels behind these names (when its
// manager wakes); until it has, nothing shows and no question is asked.
#include <functional>
#include <string>
#include <utility>

enum class E_Screen : int {
  Title,    // the start screen
  Hud,      // the in-game bars, score and controls
  Results,  // the end of a run
  Wait,     // the touch-swallowing mask while an advertisement loads
};

class IScreens {
 public:
  virtual ~IScreens() = default;
  virtual void Show(E_Screen _screen) = 0;
  virtual void Hide(E_Screen _screen) = 0;
  virtual void HideAll() = 0;
  // Shows the dialog and fills it; false when there is no dialog to show.
  virtual bool Ask(const std::string& _mainMsg, const std::string& _otherMsg, std::function<void()> _sureCallback,
                   std::function<void()> _cancelCallback, const std::string& _title, const std::string& _sureStr,
                   const std::string& _cancelStr, bool _isShowAd) = 0;
};

class Screens {
 public:
  static void Provide(IScreens* _screens) { s_screens = _screens; }

  static void Show(E_Screen _screen) {
    if (s_screens) s_screens->Show(_screen);
  }
  static void Hide(E_Screen _screen) {
    if (s_screens) s_screens->Hide(_screen);
  }
  // Every screen hidden, then this one shown.
  static void ShowOnly(E_Screen _screen) {
    if (!s_screens) return;
    s_screens->HideAll();
    s_screens->Show(_screen);
  }
  // One button when only the first action is given, two with both; empty texts take the dialog's
  // defaults. An offer of an advertisement must be answered: it has no close button. False when
  // the question could not be put.
  static bool Ask(const std::string& _mainMsg, const std::string& _otherMsg = "",
                  std::function<void()> _sureCallback = nullptr, std::function<void()> _cancelCallback = nullptr,
                  const std::string& _title = "", const std::string& _sureStr = "", const std::string& _cancelStr = "",
                  bool _isShowAd = false) {
    return s_screens && s_screens->Ask(_mainMsg, _otherMsg, std::move(_sureCallback), std::move(_cancelCallback), _title,
                                       _sureStr, _cancelStr, _isShowAd);
  }

 private:
  static inline IScreens* s_screens = nullptr;
};
