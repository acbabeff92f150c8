/*
 * Walks the canvas trees for both drawing and hit testing, so what is drawn last is hit first.
 * Feed passes each pointer to Process, which takes its Track out of m_tracks, finds the graphic
 * under it, updates hover, then press and drag, and puts the track back unless the pointer ended.
 * Events reach controls through Dispatch, whose handlers may call back into this class or destroy
 * objects. That is why tracks hold ObjectRefs and state is changed before events go out.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSpace.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerTarget.h"

namespace vt {
namespace {

// A control that stops accepting input while held still gets its Up, so it is not left looking
// pressed.
bool NeedsInput(PointerEventKind kind) {
  // Events that end something already begun are always delivered.
  return kind != PointerEventKind::Up && kind != PointerEventKind::EndDrag && kind != PointerEventKind::Exit;
}

bool Contains(const std::vector<ObjectRef<GameObject>>& list, GameObject* go) {
  for (auto& r : list)
    if (r.Get() == go) return true;
  return false;
}

bool HasUnderCanvas(const GameObject& go) {
  for (const GameObject* p = go.parent(); p; p = p->parent())
    if (p->GetComponent<Canvas>()) return true;
  return false;
}

}  // namespace

// ---- Walking the canvases --------------------------------------------------------------------

void UISystem::Walk(const std::function<void(const Node&)>& visit) const {
  std::vector<Canvas*> canvases;
  m_scene.FindObjectsOfType<Canvas>(canvases);
  // A canvas nested in another is reached through its ancestor's subtree; keeping it as a root
  // would visit it twice.
  std::erase_if(canvases, [](Canvas* c) { return !c->enabled() || HasUnderCanvas(c->gameObject()); });
  // Stable, so canvases with equal sortingOrder keep the order in which the scene returned them.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
  for (Canvas* c : canvases) WalkNode(&c->gameObject(), CanvasSpace::ReferenceRect(), {}, {}, visit);
}

void UISystem::WalkNode(GameObject* go, const Rect& parentRect, const ScaleOffset& parentToCanvas, GroupState group,
                        const std::function<void(const Node&)>& visit) const {
  if (!go->activeInHierarchy()) return;
  // Combined before the visit, so a group affects its own object as well as its children. The
  // state is passed by value and does not leak to siblings.
  for (const auto& c : go->components())
    if (auto* cg = dynamic_cast<CanvasGroup*>(c.get()); cg && cg->enabled() && !cg->IsDestroyed())
      group = group.Combine(cg->alpha(), cg->interactable(), cg->blocksRaycasts());
  // An object without a RectTransform passes its parent's rect and mapping on unchanged.
  Node n{go, parentRect, parentToCanvas, group};
  if (auto* rt = go->GetComponent<RectTransform>()) {
    ScaleOffset toParent;
    rt->Place(parentRect, n.rect, toParent);
    n.toCanvas = parentToCanvas * toParent;
  }
  visit(n);
  const auto& children = go->children();
  // Indexed with the size reread each turn, so a visit that grows the list leaves no stale
  // iterator.
  for (size_t i = 0; i < children.size(); ++i) WalkNode(children[i], n.rect, n.toCanvas, group, visit);
}

// ---- Raycasts --------------------------------------------------------------------------------

void UISystem::RaycastAll(Vec2 p, std::vector<GameObject*>& out) const {
  // Only hits added by this call are reversed; what the caller already had in `out` keeps its
  // place.
  const size_t first = out.size();
  Walk([&](const Node& n) {
    // Skips this object only; the walk still goes on to its children.
    if (!n.group.blocksRaycasts) return;
    bool target = false;
    for (const auto& c : n.go->components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget() && g->isActiveAndEnabled()) {
        target = true;
        break;
      }
    if (target && n.toCanvas.Apply(n.rect).Contains(p)) out.push_back(n.go);
  });
  std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

GameObject* UISystem::Raycast(Vec2 p) const {
  std::vector<GameObject*> hits;
  RaycastAll(p, hits);
  return hits.empty() ? nullptr : hits.front();
}

PointerTarget* UISystem::FindControlAt(Vec2 p) const {
  // Only the top-most hit is followed upward, so a control covered by an unrelated graphic is not
  // found.
  for (GameObject* g = Raycast(p); g; g = g->parent())
    for (const auto& c : g->components())
      if (auto* t = dynamic_cast<PointerTarget*>(c.get()); t && t->isActiveAndEnabled() &&
                                                           (t->Handles(PointerEventKind::Click) || t->Handles(PointerEventKind::Down)))
        return t;
  return nullptr;
}

// AcceptsInput is not asked, so a control that refuses input still takes the press instead of
// letting it fall through to an ancestor. Dispatch then withholds the event.
GameObject* UISystem::FindHandlerObject(GameObject* from, PointerEventKind kind) {
  for (GameObject* g = from; g; g = g->parent())
    for (const auto& c : g->components())
      if (auto* t = dynamic_cast<PointerTarget*>(c.get()); t && t->isActiveAndEnabled() && t->Handles(kind)) return g;
  return nullptr;
}

void UISystem::Dispatch(GameObject* go, PointerEventKind kind, const PointerEventData& e) {
  if (!go) return;
  // Handlers may add components: collect first.
  std::vector<PointerTarget*> targets;
  go->GetComponents<PointerTarget>(targets);
  for (PointerTarget* t : targets) {
    // Checked for each target in turn, because an earlier handler may have destroyed or disabled a
    // later one.
    if (t->IsDestroyed() || !t->isActiveAndEnabled() || !t->Handles(kind)) continue;
    if (NeedsInput(kind) && !t->AcceptsInput()) continue;
    switch (kind) {
      case PointerEventKind::Down: t->OnPointerDown(e); break;
      case PointerEventKind::Up: t->OnPointerUp(e); break;
      case PointerEventKind::Click: t->OnPointerClick(e); break;
      case PointerEventKind::BeginDrag: t->OnBeginDrag(e); break;
      case PointerEventKind::Drag: t->OnDrag(e); break;
      case PointerEventKind::EndDrag: t->OnEndDrag(e); break;
      case PointerEventKind::Enter: t->OnPointerEnter(e); break;
      case PointerEventKind::Exit: t->OnPointerExit(e); break;
    }
  }
}

// ---- UIPointer routing -------------------------------------------------------------------------

PointerEventData UISystem::DataFor(const Track& t, Vec2 delta) const {
  PointerEventData e;
  e.pointerId = t.id;
  e.position = t.position;
  e.delta = delta;
  e.pressPosition = t.pressPosition;
  e.dragging = t.dragging;
  return e;
}

UISystem::Track UISystem::TakeTrack(int id, Vec2 position) {
  for (auto it = m_tracks.begin(); it != m_tracks.end(); ++it)
    if (it->id == id) {
      Track t = std::move(*it);
      m_tracks.erase(it);
      return t;
    }
  Track t;
  t.id = id;
  // Starting at the reported position makes a new pointer's first delta zero.
  t.position = position;
  return t;
}

void UISystem::Feed(const std::vector<UIPointer>& pointers) {
  for (const UIPointer& p : pointers) Process(p);
}

void UISystem::Process(const UIPointer& p) {
  // The track is held outside the list while it is routed, so a handler that cancels everything
  // meanwhile cannot release it twice.
  Track t = TakeTrack(p.id, p.position);
  // Compared after routing to learn whether a handler called CancelAll, which cannot see this
  // track.
  const uint32_t epoch = m_cancelEpoch;
  const Vec2 delta = p.position - t.position;
  t.position = p.position;
  PointerEventData e = DataFor(t, delta);
  bool keep = true;

  switch (p.phase) {
    case UIPointerPhase::Began: {
      // A second Began without an Ended closes the old press first, with no click.
      if (t.pressed) Release(t, false, e);
      GameObject* hit = Raycast(p.position);
      UpdateHover(t, hit, e);
      t.pressPosition = p.position;
      // Rebuilt because pressPosition has just changed and Release may have cleared the dragging
      // flag.
      e = DataFor(t, delta);
      BeginPress(t, hit, e);
      break;
    }
    case UIPointerPhase::Moved:
    case UIPointerPhase::Stationary:
      UpdateHover(t, Raycast(p.position), e);
      if (t.pressed) StepDrag(t, e);
      break;
    case UIPointerPhase::Ended:
      if (t.pressed) {
        // The last movement counts too: it may start a drag that takes the press over and so rules
        // out the click.
        StepDrag(t, e);
        // Fresh data, since StepDrag may have just set the dragging flag.
        Release(t, true, DataFor(t, delta));
      }
      ClearHover(t, e);
      keep = false;
      break;
    case UIPointerPhase::Canceled:
      if (t.pressed) Release(t, false, e);
      ClearHover(t, e);
      keep = false;
      break;
  }
  if (!keep) return;
  if (epoch != m_cancelEpoch) {
    // Cancelled while this pointer was routed: let it go like the others.
    const PointerEventData end = DataFor(t, {});
    if (t.pressed) Release(t, false, end);
    ClearHover(t, end);
    return;
  }
  for (Track& other : m_tracks)
    if (other.id == t.id) {  // fed again from inside a handler: the outer report is newer
      other = std::move(t);
      return;
    }
  m_tracks.push_back(std::move(t));
}

// The hovered set is the hit object and all its ancestors, and only the differences get events.
// Moving between two children of a panel exits one and enters the other, while the panel hears
// nothing. Exits run from the inside out, enters from the outside in.
void UISystem::UpdateHover(Track& t, GameObject* hit, const PointerEventData& e) {
  std::vector<ObjectRef<GameObject>> now;
  for (GameObject* g = hit; g; g = g->parent()) now.emplace_back(g);
  for (auto& old : t.hovered)
    if (GameObject* g = old.Get(); g && !Contains(now, g)) Dispatch(g, PointerEventKind::Exit, e);
  for (auto it = now.rbegin(); it != now.rend(); ++it)
    if (GameObject* g = it->Get(); g && !Contains(t.hovered, g)) Dispatch(g, PointerEventKind::Enter, e);
  t.hovered = std::move(now);
}

void UISystem::ClearHover(Track& t, const PointerEventData& e) {
  // Emptied before the events go out, so the track no longer lists these objects while Exit
  // handlers run.
  std::vector<ObjectRef<GameObject>> old = std::move(t.hovered);
  t.hovered.clear();
  for (auto& r : old)
    if (GameObject* g = r.Get()) Dispatch(g, PointerEventKind::Exit, e);
}

void UISystem::BeginPress(Track& t, GameObject* hit, const PointerEventData& e) {
  t.pressed = true;
  t.dragging = false;
  t.eligibleForClick = true;
  GameObject* down = FindHandlerObject(hit, PointerEventKind::Down);
  t.down = down;
  // With no Down handler on the way up, the nearest Click handler becomes the press, so click-only
  // controls still work.
  t.press = down ? down : FindHandlerObject(hit, PointerEventKind::Click);
  // Looked up separately: a button inside a scroll area can hold the press while the area holds
  // the drag.
  t.drag = FindHandlerObject(hit, PointerEventKind::Drag);
  Dispatch(down, PointerEventKind::Down, e);
}

// Starts a drag once the pointer has moved far enough, then reports each movement. If the pressed
// object is also the dragged one, its press survives and a click remains possible on release.
void UISystem::StepDrag(Track& t, const PointerEventData& e) {
  GameObject* drag = t.drag.Get();
  if (!drag) return;
  const bool moved = e.delta.x != 0 || e.delta.y != 0;
  if (!t.dragging && moved) {
    bool immediate = false;
    std::vector<PointerTarget*> targets;
    drag->GetComponents<PointerTarget>(targets);
    // One drag target that does not use the threshold is enough to start the drag at the first
    // movement.
    for (PointerTarget* pt : targets)
      if (pt->isActiveAndEnabled() && pt->Handles(PointerEventKind::Drag) && !pt->UsesDragThreshold()) immediate = true;
    // Measured from the press position, so slow movement adds up: with a threshold of 10, two
    // steps of 6 the same way start the drag on the second.
    if (immediate || Vec2::Distance(t.position, t.pressPosition) >= dragThreshold) {
      t.dragging = true;
      PointerEventData begin = e;
      begin.dragging = true;
      Dispatch(drag, PointerEventKind::BeginDrag, begin);
      // A drag taken by something above the pressed control (a scroll area) ends the press.
      if (GameObject* press = t.press.Get(); press && press != drag) {
        // A press found only through its Click handler never received a Down, so it gets no Up.
        if (t.down.Get() == press) Dispatch(press, PointerEventKind::Up, begin);
        t.down.Reset();
        t.press.Reset();
        t.eligibleForClick = false;
      }
    }
  }
  // The movement that starts the drag is also delivered as its first Drag, so the distance covered
  // by that step is not lost.
  if (t.dragging && moved) {
    PointerEventData d = e;
    d.dragging = true;
    Dispatch(drag, PointerEventKind::Drag, d);
  }
}

// Ends a press in the order Up, Click, EndDrag. The targets are copied out and the track is reset
// before any handler runs.
void UISystem::Release(Track& t, bool allowClick, const PointerEventData& e) {
  GameObject* down = t.down.Get();
  GameObject* press = t.press.Get();
  GameObject* drag = t.drag.Get();
  const bool wasDragging = t.dragging;
  t.pressed = false;
  t.dragging = false;
  t.down.Reset();
  t.press.Reset();
  t.drag.Reset();
  Dispatch(down, PointerEventKind::Up, e);
  if (allowClick && t.eligibleForClick && press) {
    // A click needs the finger to come up over the control it went down on.
    GameObject* over = FindHandlerObject(Raycast(e.position), PointerEventKind::Click);
    // Both sides are the object that handles the click, so lifting over a label inside the button
    // counts as lifting over the button.
    if (over == press) Dispatch(press, PointerEventKind::Click, e);
  }
  t.eligibleForClick = false;
  if (wasDragging) Dispatch(drag, PointerEventKind::EndDrag, e);
}

void UISystem::CancelAll() {
  // The list is emptied and the epoch raised before any event goes out, so handlers find no tracks
  // left and Process can tell that its own track must be released too.
  std::vector<Track> tracks = std::move(m_tracks);
  m_tracks.clear();
  ++m_cancelEpoch;
  for (Track& t : tracks) {
    const PointerEventData e = DataFor(t, {});
    if (t.pressed) Release(t, false, e);
    ClearHover(t, e);
  }
}

// A pointer being routed is outside m_tracks, so a handler calling this does not see its own
// pointer counted.
int UISystem::PressedPointerCount() const {
  return static_cast<int>(std::count_if(m_tracks.begin(), m_tracks.end(), [](const Track& t) { return t.pressed; }));
}

// ---- Harness helpers -------------------------------------------------------------------------

bool UISystem::Press(GameObject* element) {
  if (!element || !element->activeInHierarchy()) return false;
  // Click is preferred over Down, so a click handler further up wins over a nearer object that
  // only handles Down.
  GameObject* target = FindHandlerObject(element, PointerEventKind::Click);
  if (!target) target = FindHandlerObject(element, PointerEventKind::Down);
  if (!target) return false;
  // No walk has gathered the group state here, so it is resolved from the target itself.
  const GroupState group = CanvasGroup::Resolve(*target);
  if (!group.interactable || !group.blocksRaycasts) return false;
  std::vector<PointerTarget*> targets;
  target->GetComponents<PointerTarget>(targets);
  if (std::none_of(targets.begin(), targets.end(), [](PointerTarget* t) { return t->AcceptsInput(); })) return false;

  // This track never enters m_tracks, so a simulated press leaves real pointers and their hover
  // alone.
  Track t;
  t.id = kSyntheticPointerId;
  // The event position is the control's centre, for handlers that read where they were pressed.
  if (auto* rt = target->GetComponent<RectTransform>()) t.position = rt->worldRect().center();
  t.pressPosition = t.position;
  PointerEventData e = DataFor(t, {});
  Dispatch(target, PointerEventKind::Enter, e);
  Dispatch(target, PointerEventKind::Down, e);
  Dispatch(target, PointerEventKind::Up, e);
  Dispatch(target, PointerEventKind::Click, e);
  Dispatch(target, PointerEventKind::Exit, e);
  return true;
}

void UISystem::Tap(Vec2 p, int pointerId) {
  Feed({{pointerId, p, UIPointerPhase::Began}});
  // Same position as before, so the delta is zero and no drag can start between the two feeds.
  Feed({{pointerId, p, UIPointerPhase::Ended}});
}

// ---- Drawing ---------------------------------------------------------------------------------

void UISystem::Fill(DrawList2D& out) {
  Walk([&](const Node& n) {
    // Ends only this object's visit; its children are still walked with their own combined alpha.
    if (n.group.alpha <= 0) return;
    const auto& comps = n.go->components();
    // Indexed for the same reason as the children in WalkNode: Populate may add components.
    for (size_t i = 0; i < comps.size(); ++i)
      if (auto* g = dynamic_cast<Graphic*>(comps[i].get()); g && g->isActiveAndEnabled())
        g->Populate(out, {n.rect, n.toCanvas, n.group.alpha});
  });
}

}  // namespace vt
