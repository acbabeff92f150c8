#pragma once
#include <map>

#include "game/Foundation/ILoader.h"

// Loads text assets from the asset folders and templates from the registry that the scene
// assembly fills.
class ResLoader : public ILoader {
 public:
  static void RegisterPrefab(const std::string& path, vt::Scene::Template build);
  static void ClearPrefabs();

  std::shared_ptr<TextAsset> LoadText(const std::string& path) override;
  std::vector<std::shared_ptr<TextAsset>> LoadAllText(const std::string& path) override;
  std::shared_ptr<PrefabAsset> LoadPrefabAsset(const std::string& path) override;
  std::vector<std::shared_ptr<PrefabAsset>> LoadAllPrefabAssets(const std::string& path) override;

 private:
  static std::map<std::string, std::shared_ptr<PrefabAsset>>& Prefabs();
};
