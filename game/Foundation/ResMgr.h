/*
 * Callers name the asset type and a path, and the type is matched to a loader call at compile
 * time. The direct calls answer at once; the Aysn ones wait a frame in a routine and then run the
 * same direct call. Both go through the one owned loader.
 */
#pragma once
// Forwards every load to one exchangeable loader (a ResLoader by default).
#include <functional>
#include <memory>
#include <type_traits>

#include "game/Foundation/CoroutineMgr.h"
#include "game/Foundation/NormalSingleTon.h"
#include "game/Foundation/ResLoader.h"

class ResMgr : public NormalSingleTon<ResMgr> {
 public:
  ResMgr() : _loader(std::make_unique<ResLoader>()) {}
  // A null loader is ignored, so _loader is never empty and the calls below need no check.
  void SetLoader(std::unique_ptr<ILoader> loader) { if (loader) _loader = std::move(loader); }

  template <class T>
  std::shared_ptr<T> LoadRes(const std::string& path) {
    // An asset type other than these two compiles but gives null.
    if constexpr (std::is_same_v<T, TextAsset>) return _loader->LoadText(path);
    else if constexpr (std::is_same_v<T, PrefabAsset>) return _loader->LoadPrefabAsset(path);
    else return nullptr;
  }
  template <class T>
  std::vector<std::shared_ptr<T>> LoadAllRes(const std::string& path) {
    if constexpr (std::is_same_v<T, TextAsset>) return _loader->LoadAllText(path);
    else if constexpr (std::is_same_v<T, PrefabAsset>) return _loader->LoadAllPrefabAssets(path);
    else return {};
  }
  // Loads on the routine host and calls back in a later frame (with null when not found).
  template <class T>
  void LoadResAysn(const std::string& path, std::function<void(std::shared_ptr<T>)> callback) {
    // Without a routine host nothing is started and the callback does not run.
    if (CoroutineMgr* host = CoroutineMgr::Instance())
      host->StartCoroutineFun(AsyncLoad<T>(this, path, std::move(callback)));
  }
  template <class T>
  void LoadAllResAysn(const std::string& path, std::function<void(std::vector<std::shared_ptr<T>>)> callback) {
    if (CoroutineMgr* host = CoroutineMgr::Instance())
      host->StartCoroutineFun(AsyncLoadAll<T>(this, path, std::move(callback)));
  }
  vt::Scene::Template LoadPrefab(const std::string& path) {
    auto p = _loader->LoadPrefabAsset(path);
    return p ? p->build : nullptr;
  }
  vt::GameObject* LoadPrefabAndInstantiate(const std::string& path, vt::GameObject* parent) {
    auto t = LoadPrefab(path);
    vt::Scene* s = vt::Scene::Current();
    // Null when the path has no template or there is no current scene.
    return t && s ? s->Instantiate(t, parent) : nullptr;
  }

 private:
  // Path and callback are taken by value because the routine outlives the caller's references. The
  // manager is a plain pointer and must still exist when the routine resumes.
  template <class T>
  static vt::Routine AsyncLoad(ResMgr* self, std::string path, std::function<void(std::shared_ptr<T>)> cb) {
    co_await vt::NextFrame();
    // The loader is looked up after the wait, so one set in the meantime is used.
    if (cb) cb(self->LoadRes<T>(path));
  }
  template <class T>
  static vt::Routine AsyncLoadAll(ResMgr* self, std::string path, std::function<void(std::vector<std::shared_ptr<T>>)> cb) {
    co_await vt::NextFrame();
    if (cb) cb(self->LoadAllRes<T>(path));
  }

  std::unique_ptr<ILoader> _loader;
};
