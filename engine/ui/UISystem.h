#pragma once
// The scene's UI service: routes pointers to controls and fills the UI's draw list.
// Every Canvas root and its subtree is drawn in hierarchy order (a parent before its children,
// later siblings on top); touches go to the top-most graphic under them whose enclosing groups
// block raycasts. Each pointer is routed on its own, so a finger holding the stick and another
// tapping a button never disturb each other.
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace vt {

class DrawList2D;
class PointerTarget;

class UISystem : public SceneSystem {
 public:
  // Id of the pointer that Press() simulates.
  static constexpr int kSyntheticPointerId = -100;

  explicit UISystem(Scene& scene) : m_scene(scene) {}

  // Once per frame with every pointer that reported this frame. A pressed pointer that is not
  // listed stays pressed where it was; Ended or Canceled lets it go.
  void Feed(const std::vector<UIPointer>& pointers);
  // Releases every pointer without clicks (focus lost, scene change).
  void CancelAll();
  // Pointers currently pressed.
  int PressedPointerCount() const;

  // Canvas units a pressed pointer must move before a drag starts, for targets that use the
  // threshold.
  float dragThreshold = 10;

  // The top-most graphic under the point that catches touches, or null.
  GameObject* Raycast(Vec2 canvasPoint) const;
  // Every such graphic, top-most first.
  void RaycastAll(Vec2 canvasPoint, std::vector<GameObject*>& out) const;
  // The control a tap at the point would click or press: the nearest target up from the hit.
  PointerTarget* FindControlAt(Vec2 canvasPoint) const;

  // Presses and releases `element` (or the control above it) as a finger would, without the
  // raycast: for the test harness. False when it is hidden, not interactable, or not a control.
  bool Press(GameObject* element);
  // A finger down and up at one point, over two feeds.
  void Tap(Vec2 canvasPoint, int pointerId = 0);

  // Appends every visible graphic's triangles, in canvas units, with group alpha applied.
  void Fill(DrawList2D& out);

 private:
  struct Node {
    GameObject* go;
    Rect rect;             // own rect
    ScaleOffset toCanvas;  // own space -> canvas
    GroupState group;
  };
  struct Track {
    int id = 0;
    Vec2 position, pressPosition;
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    ObjectRef<GameObject> down;   // received the down; gets the up
    ObjectRef<GameObject> press;  // where a click must land
    ObjectRef<GameObject> drag;
    std::vector<ObjectRef<GameObject>> hovered;
  };

  void Walk(const std::function<void(const Node&)>& visit) const;
  void WalkNode(GameObject* go, const Rect& parentRect, const ScaleOffset& parentToCanvas, GroupState group,
                const std::function<void(const Node&)>& visit) const;
  static GameObject* FindHandlerObject(GameObject* from, PointerEventKind kind);
  static void Dispatch(GameObject* go, PointerEventKind kind, const PointerEventData& e);
  PointerEventData DataFor(const Track& t, Vec2 delta) const;

  // Removes and returns the track of `id` (a fresh one when there is none).
  Track TakeTrack(int id, Vec2 position);
  void UpdateHover(Track& t, GameObject* hit, const PointerEventData& e);
  void ClearHover(Track& t, const PointerEventData& e);
  void BeginPress(Track& t, GameObject* hit, const PointerEventData& e);
  void StepDrag(Track& t, const PointerEventData& e);
  void Release(Track& t, bool allowClick, const PointerEventData& e);

  void Process(const UIPointer& p);

  Scene& m_scene;
  std::vector<Track> m_tracks;
  uint32_t m_cancelEpoch = 0;  // bumped by CancelAll, which a handler may call mid-route
};

}  // namespace vt
