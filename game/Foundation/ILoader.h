#pragma once
// Loading of assets addressed by path inside the asset folders, behind an exchangeable strategy.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

// A text file from the asset folders (path without extension, like "characters/knight").
struct TextAsset {
  std::string name;
  std::string text;
};
// A scene-object template registered under a path.
struct PrefabAsset {
  std::string name;
  vt::Scene::Template build;
};

class ILoader {
 public:
  virtual ~ILoader() = default;
  virtual std::shared_ptr<TextAsset> LoadText(const std::string& path) = 0;
  virtual std::vector<std::shared_ptr<TextAsset>> LoadAllText(const std::string& path) = 0;
  virtual std::shared_ptr<PrefabAsset> LoadPrefabAsset(const std::string& path) = 0;
  virtual std::vector<std::shared_ptr<PrefabAsset>> LoadAllPrefabAssets(const std::string& path) = 0;
};
