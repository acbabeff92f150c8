#pragma once
// Small stateless helpers: component get-or-add, the strict rectangle overlap every attack
// uses, vector reversal and text colouring.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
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

  static void SetActive(vt::Component& c, bool v) { c.gameObject().SetActive(v); }
  static void SetActive(vt::Transform& t, bool v) { t.gameObject().SetActive(v); }
  static void SetParent(vt::GameObject& child, vt::GameObject* parent) { child.SetParent(parent); }
};
