#pragma once
// Small stateless helpers: component get-or-add, the strict rectangle overlap every attack
// uses, vector reversal, text colouring and one-step interface shortcuts (each does nothing on a
// missing element, so a panel built without one of its parts still opens).
#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/Foundation/E_TextColor.h"

class ExtendUtil {
 public:
  static constexpr const char* ColorRed = "<color=#FF0000FF>";
  static constexpr const char* ColorGreen = "<color=#00FF00FF>";
  static constexpr const char* ColorBlue = "<color=#00B4FFFF>";
  static constexpr const char* ColorYellow = "<color=#FFFF00FF>";
  static constexpr const char* ColorEnd = "</color>";

  template <class T>
  static T* GetOrAdd(vt::GameObject& go) { return go.GetOrAddComponent<T>(); }
  template <class T>
  static T* GetOrAdd(vt::Component& c) { return c.gameObject().GetOrAddComponent<T>(); }
  template <class T>
  static T* GetOrAdd(vt::Transform& t) { return t.gameObject().GetOrAddComponent<T>(); }
  template <class T>
  static T* Add(vt::Transform& t) { return t.gameObject().AddComponent<T>(); }
  template <class T>
  static T* Add(vt::Component& c) { return c.gameObject().AddComponent<T>(); }

  // Strict intersection: rectangles that only touch along an edge or a corner do not overlap.
  static bool OverlapsAndGetOverLayArea(const vt::Rect& _a, const vt::Rect& _b, vt::Rect& _overlapsArea);

  static vt::Vec2 Reverse(vt::Vec2 v) { return {-v.x, -v.y}; }
  static vt::Vec2 ReverseX(vt::Vec2 v) { return {-v.x, v.y}; }
  static vt::Vec2 ReverseY(vt::Vec2 v) { return {v.x, -v.y}; }

  // Length in seconds of the first clip named `name` among the controller's clips; 0 if none.
  static float GetAnmLength(const vt::Animator* anim, const std::string& name);

  // The colour tag of `color`, the text, and the end tag; no opening tag outside 0..3.
  static std::string SetColor(const std::string& str, E_TextColor color);
  static std::string SetColor(const std::string& str, int color) { return SetColor(str, static_cast<E_TextColor>(color)); }

  // Interface shortcuts. Numbers are written in the default format: shortest round trip, no
  // trailing zeros ("2", "1.5", "0.1").
  static void SetText(vt::Text* _txt, const std::string& _content) {
    if (_txt) _txt->SetText(_content);
  }
  static void SetText(vt::Text* _txt, int _content) { SetText(_txt, std::to_string(_content)); }
  static void SetText(vt::Text* _txt, float _content);
  static void SetImage(vt::UIImage* _img, const vt::SpriteFrame* _sprite) {
    if (_img) _img->SetSprite(_sprite);
  }
  static void SetValue(vt::Slider* _slider, float _value) {
    if (_slider) _slider->SetValue(_value);
  }
  // Adds a click action; the button's earlier actions stay.
  static void SetEvent(vt::Button* _btn, std::function<void()> _action) {
    if (_btn && _action) _btn->onClick.Add(std::move(_action));
  }
  static void SetAnchorPos(vt::RectTransform* _rect, vt::Vec2 _pos) {
    if (_rect) _rect->SetAnchoredPosition(_pos);
  }
  static vt::Vec2 GetAnchorPos(const vt::RectTransform* _rect) { return _rect ? _rect->anchoredPosition() : vt::Vec2{}; }
  // The rectangle transform on the object of `t`; null when it has none.
  static vt::RectTransform* Rect(vt::Transform& t) { return t.gameObject().GetComponent<vt::RectTransform>(); }

  static void SetActive(vt::Component& c, bool v) { c.gameObject().SetActive(v); }
  static void SetActive(vt::Transform& t, bool v) { t.gameObject().SetActive(v); }
  static void SetParent(vt::GameObject& child, vt::GameObject* parent) { child.SetParent(parent); }
};
