// Object lifecycle, handles, finds and deferred destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

using namespace vt;

namespace {
std::vector<std::string>* g_log = nullptr;

struct Probe : Component {
  std::string id;
  explicit Probe(std::string i) : id(std::move(i)) {}
  void Rec(const char* what) { if (g_log) g_log->push_back(id + ":" + what); }
  void Awake() override { Rec("Awake"); }
  void OnEnable() override { Rec("OnEnable"); }
  void Start() override { Rec("Start"); }
  void Update() override { Rec("Update"); }
  void OnDisable() override { Rec("OnDisable"); }
  void OnDestroy() override { Rec("OnDestroy"); }
};

struct Other : Component {};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  void TearDown() override { g_log = nullptr; }
  std::vector<std::string> log;
};
}  // namespace

TEST_F(SceneTest, LifecycleOrderOnActiveObject) {
  Scene s;
  GameObject* go = s.CreateGameObject("a");
  go->AddComponent<Probe>("p");
  s.Update();
  s.Update();
  s.Destroy(go);
  s.Update();  // a marked object no longer updates
  s.FlushDestroyed();
  EXPECT_EQ(log, (std::vector<std::string>{"p:Awake", "p:OnEnable", "p:Start", "p:Update", "p:Update",
                                           "p:OnDisable", "p:OnDestroy"}));
}

TEST_F(SceneTest, InactiveObjectWakesOnFirstActivation) {
  Scene s;
  GameObject* go = s.CreateGameObject("a");
  go->SetActive(false);
  go->AddComponent<Probe>("p");
  s.Update();
  EXPECT_TRUE(log.empty());
  go->SetActive(true);
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"p:Awake", "p:OnEnable", "p:OnDisable", "p:OnEnable"}));
}

TEST_F(SceneTest, ParentDeactivationPropagatesAndRestoresChildState) {
  Scene s;
  GameObject* parent = s.CreateGameObject("parent");
  GameObject* child = s.CreateGameObject("child", parent);
  GameObject* grandChild = s.CreateGameObject("grand", child);
  grandChild->SetActive(false);
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  parent->SetActive(true);
  EXPECT_TRUE(child->activeInHierarchy());
  EXPECT_FALSE(grandChild->activeInHierarchy());  // its own switch still holds
}

TEST_F(SceneTest, HandlesReadEmptyOnceDestroyed) {
  Scene s;
  GameObject* go = s.CreateGameObject("a");
  Other* c = go->AddComponent<Other>();
  ObjectRef<GameObject> ref(go);
  ObjectRef<Other> cref(c);
  EXPECT_EQ(ref.Get(), go);
  s.Destroy(go);
  EXPECT_FALSE(ref);   // marked: already empty
  EXPECT_FALSE(cref);
  s.FlushDestroyed();
  EXPECT_FALSE(ref);
  // A new object reusing the slot does not revive the old handle.
  GameObject* fresh = s.CreateGameObject("b");
  EXPECT_FALSE(ref);
  EXPECT_EQ(ObjectRef<GameObject>(fresh).Get(), fresh);
}

TEST_F(SceneTest, FindsSkipInactiveUnlessAskedAndSkipDestroyed) {
  Scene s;
  GameObject* a = s.CreateGameObject("a");
  a->SetTag("Player");
  Other* oa = a->AddComponent<Other>();
  a->SetActive(false);
  EXPECT_EQ(s.FindObjectOfType<Other>(), nullptr);
  EXPECT_EQ(s.FindObjectOfType<Other>(true), oa);
  EXPECT_EQ(s.FindWithTag("Player"), nullptr);
  a->SetActive(true);
  EXPECT_EQ(s.FindWithTag("Player"), a);
  s.Destroy(a);
  EXPECT_EQ(s.FindObjectOfType<Other>(true), nullptr);
  EXPECT_EQ(s.FindWithTag("Player"), nullptr);
}

namespace {
struct Derived : Other {};
struct Mixin {
  virtual ~Mixin() = default;
};
struct WithMixin : Component, Mixin {};
}  // namespace

// The plural find keeps an index per type from its first call: what it returns must stay what a
// walk over the whole scene would, in the same order, through adds, deactivation and destruction.
TEST_F(SceneTest, FindingAllOfATypeFollowsAddsAndDestructionInTheOrderAdded) {
  Scene s;
  std::vector<Component*> added;  // every Other, in order
  const auto walk = [&](bool inactive) {
    std::vector<Other*> want;
    for (Component* c : added)
      if (!c->IsDestroyed() && (inactive || c->gameObject().activeInHierarchy())) want.push_back(static_cast<Other*>(c));
    return want;
  };
  const auto found = [&](bool inactive) {
    std::vector<Other*> out;
    s.FindObjectsOfType(out, inactive);
    return out;
  };
  GameObject* a = s.CreateGameObject("a");
  added.push_back(a->AddComponent<Other>());
  a->AddComponent<Probe>("p");
  EXPECT_EQ(found(false), walk(false));  // the index is built here
  GameObject* b = s.CreateGameObject("b");
  added.push_back(b->AddComponent<Derived>());
  added.push_back(a->AddComponent<Other>());
  b->SetActive(false);
  EXPECT_EQ(found(false), walk(false));
  EXPECT_EQ(found(true), walk(true));
  ASSERT_EQ(found(true).size(), 3u);
  s.Destroy(a);
  EXPECT_EQ(found(true), walk(true)) << "marked for destruction: gone at once";
  s.FlushDestroyed();
  added.erase(added.begin());
  added.erase(added.begin() + 1);
  b->SetActive(true);
  added.push_back(s.CreateGameObject("c")->AddComponent<Other>());
  EXPECT_EQ(found(false), walk(false));
  ASSERT_EQ(found(false).size(), 2u);

  // A type that is not a component itself is found through its component.
  WithMixin* m = s.CreateGameObject("m")->AddComponent<WithMixin>();
  std::vector<Mixin*> mixins;
  s.FindObjectsOfType(mixins);
  EXPECT_EQ(mixins, std::vector<Mixin*>{static_cast<Mixin*>(m)});
}

TEST_F(SceneTest, DestroyingParentDestroysChildrenAndCallbacksMayDestroyMore) {
  Scene s;
  GameObject* parent = s.CreateGameObject("p");
  GameObject* child = s.CreateGameObject("c", parent);
  GameObject* victim = s.CreateGameObject("v");
  struct Chain : Component {
    GameObject* victim;
    explicit Chain(GameObject* v) : victim(v) {}
    void OnDestroy() override { scene().Destroy(victim); }
  };
  child->AddComponent<Chain>(victim);
  victim->AddComponent<Probe>("v");
  s.Destroy(parent);
  s.FlushDestroyed();
  EXPECT_EQ(s.ObjectCount(), 0u);
  EXPECT_EQ(log.back(), "v:OnDestroy");
}

TEST_F(SceneTest, ComponentsAddedDuringUpdateStartNextFrame) {
  Scene s;
  GameObject* go = s.CreateGameObject("a");
  struct Spawner : Component {
    bool done = false;
    void Update() override {
      if (!done) { done = true; gameObject().AddComponent<Probe>("late"); }
    }
  };
  go->AddComponent<Spawner>();
  s.Update();
  EXPECT_EQ(log, (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
  s.Update();
  EXPECT_EQ(log.back(), "late:Update");
}

// The frame skips the walk for starts while everything live has started: every way a component
// comes to need its Start must still get it, once, and the ones destroyed first must not leave
// the count wrong for those that follow.
TEST_F(SceneTest, EveryComponentStartsOnceHoweverItBecomesLive) {
  Scene s;
  GameObject* a = s.CreateGameObject("a");
  a->AddComponent<Probe>("a");
  GameObject* parked = s.CreateGameObject("parked");
  parked->SetActive(false);
  parked->AddComponent<Probe>("parked");
  GameObject* doomed = s.CreateGameObject("doomed");
  doomed->AddComponent<Probe>("doomed");
  s.Destroy(doomed);  // live but never started, then gone
  s.FlushDestroyed();
  s.Update();
  s.Update();  // nothing left to start: the walk is skipped
  parked->SetActive(true);
  s.Update();
  Probe* off = a->AddComponent<Probe>("off");
  off->SetEnabled(false);  // woken, never live
  s.Update();
  off->SetEnabled(true);
  s.Update();
  off->SetEnabled(false);
  off->SetEnabled(true);  // back on the list, already started
  s.Update();
  const auto starts = [&](const std::string& id) { return std::count(log.begin(), log.end(), id + ":Start"); };
  EXPECT_EQ(starts("a"), 1);
  EXPECT_EQ(starts("parked"), 1);
  EXPECT_EQ(starts("off"), 1);
  EXPECT_EQ(starts("doomed"), 0);
  // Each started before its first update.
  for (const char* id : {"a", "parked", "off"}) {
    const auto start = std::find(log.begin(), log.end(), std::string(id) + ":Start");
    const auto update = std::find(log.begin(), log.end(), std::string(id) + ":Update");
    EXPECT_LT(start, update) << id;
  }
}

namespace {
struct Passes : Component {
  std::string id;
  explicit Passes(std::string i) : id(std::move(i)) {}
  void Rec(const char* what) { if (g_log) g_log->push_back(id + ":" + what); }
};
struct UpdateOnly : Passes {
  using Passes::Passes;
  void Update() override { Rec("Update"); }
};
struct InheritsUpdate : UpdateOnly {  // its override is its base's
  using UpdateOnly::UpdateOnly;
};
struct PrivateLate : Passes {
  using Passes::Passes;
 private:
  void LateUpdate() override { Rec("LateUpdate"); }
};
struct FixedAndLate : Passes {
  using Passes::Passes;
  void FixedUpdate() override { Rec("FixedUpdate"); }
  void LateUpdate() override { Rec("LateUpdate"); }
};
}  // namespace

// Each pass walks only the components whose class does something in it: an override reached
// through a base or declared private still runs, and each pass keeps the order they were added.
TEST_F(SceneTest, EachPassCallsEveryOverrideInTheOrderAdded) {
  Scene s;
  GameObject* a = s.CreateGameObject("a");
  GameObject* b = s.CreateGameObject("b");
  a->AddComponent<FixedAndLate>("1");
  b->AddComponent<InheritsUpdate>("2");
  a->AddComponent<Other>();
  b->AddComponent<PrivateLate>("3");
  a->AddComponent<UpdateOnly>("4");
  s.RunStarts();
  s.FixedUpdate();
  s.Update();
  s.LateUpdate();
  EXPECT_EQ(log, (std::vector<std::string>{"1:FixedUpdate", "2:Update", "4:Update", "1:LateUpdate", "3:LateUpdate"}));
  log.clear();
  b->SetActive(false);
  b->SetActive(true);  // back on the lists in its old place
  s.Update();
  s.LateUpdate();
  EXPECT_EQ(log, (std::vector<std::string>{"2:Update", "4:Update", "1:LateUpdate", "3:LateUpdate"}));
}

TEST_F(SceneTest, TemplatesBuildFreshObjects) {
  Scene s;
  Scene::Template t = [](Scene& sc) {
    GameObject* root = sc.CreateGameObject("Enemy");
    root->AddComponent<Other>();
    sc.CreateGameObject("Attackable", root);
    return root;
  };
  GameObject* parent = s.CreateGameObject("pool");
  GameObject* a = s.Instantiate(t, parent);
  GameObject* b = s.Instantiate(t, parent);
  ASSERT_NE(a, b);
  EXPECT_EQ(a->parent(), parent);
  EXPECT_NE(a->FindChild("Attackable"), nullptr);
  EXPECT_NE(a->GetComponent<Other>(), b->GetComponent<Other>());
}

TEST(TransformTest, WorldPositionThroughParentsWithFlipAndRotation) {
  Scene s;
  GameObject* p = s.CreateGameObject("p");
  GameObject* c = s.CreateGameObject("c", p);
  p->transform().SetLocalPosition({10, 0, 0});
  p->transform().SetLocalScale({-1, 1, 1});  // facing left mirrors children
  c->transform().SetLocalPosition({2, 1, 0});
  EXPECT_FLOAT_EQ(c->transform().position().x, 8);
  EXPECT_FLOAT_EQ(c->transform().position().y, 1);
  EXPECT_FLOAT_EQ(c->transform().right().x, -1);
  c->transform().SetPosition({0, 0, 0});
  EXPECT_NEAR(c->transform().localPosition().x, 10, 1e-5);
  p->transform().SetLocalScale({1, 1, 1});
  p->transform().SetLocalRotation(90);
  c->transform().SetLocalPosition({1, 0, 0});
  EXPECT_NEAR(c->transform().position().x, 10, 1e-5);
  EXPECT_NEAR(c->transform().position().y, 1, 1e-5);
}
