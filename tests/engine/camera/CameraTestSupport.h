#pragma once
// A scene with a main camera, a virtual camera on its own object and a target to follow, run by
// a frame loop at a fixed dt.
#include <memory>

#include "engine/camera/ImpulseListener.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace vt::test {

struct CameraRig {
  CameraRig() {
    Time::Reset();
    scene = std::make_unique<Scene>();
    scene->MakeCurrent();
    loop = std::make_unique<FrameLoop>(*scene);
    cameraObject = scene->CreateGameObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({0, 0, -10});
    camera = cameraObject->AddComponent<Camera>();
    vcamObject = scene->CreateGameObject("CM vcam");
    vcam = vcamObject->AddComponent<VirtualCamera>();
    target = scene->CreateGameObject("Knight");
    vcam->SetFollow(target);
  }
  ~CameraRig() {
    loop.reset();
    scene.reset();
    Time::Reset();
  }
  void Run(float seconds, float dt) {
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) loop->RunFrame(dt);
  }
  void Frame(float dt) { loop->RunFrame(dt); }
  Vec2 cameraXY() const { return camera->transform().position().xy(); }

  std::unique_ptr<Scene> scene;
  std::unique_ptr<FrameLoop> loop;
  GameObject* cameraObject = nullptr;
  Camera* camera = nullptr;
  GameObject* vcamObject = nullptr;
  VirtualCamera* vcam = nullptr;
  GameObject* target = nullptr;
};

}  // namespace vt::test
