/*
 * Reads texts through the engine's asset functions and serves templates from one static registry
 * shared by all loaders. Templates must be registered before they are asked for; a miss gives null
 * or an empty list.
 */
#include "game/Foundation/ResLoader.h"

#include <filesystem>

#include "engine/core/Assets.h"

namespace {
// Tried in this order, so a .json hides a .txt of the same name; the empty entry serves paths that
// already carry their extension.
const char* const kTextExtensions[] = {".json", ".txt", ".md", ""};

bool UnderFolder(const std::string& path, const std::string& folder) {
  if (folder.empty()) return true;
  // The size test comes first so the index is valid. Folder "a" takes "a/b", but neither "ab/c"
  // nor "a" itself.
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}
}  // namespace

std::map<std::string, std::shared_ptr<PrefabAsset>>& ResLoader::Prefabs() {
  static std::map<std::string, std::shared_ptr<PrefabAsset>> m;
  return m;
}

void ResLoader::RegisterPrefab(const std::string& path, vt::Scene::Template build) {
  auto name = std::filesystem::path(path).filename().string();
  // Registering a path again replaces its entry, while holders of the earlier asset keep theirs.
  Prefabs()[path] = std::make_shared<PrefabAsset>(PrefabAsset{name, std::move(build)});
}

void ResLoader::ClearPrefabs() { Prefabs().clear(); }

std::shared_ptr<TextAsset> ResLoader::LoadText(const std::string& path) {
  for (const char* ext : kTextExtensions)
    if (auto text = vt::Assets::ReadText(path + ext))
      return std::make_shared<TextAsset>(TextAsset{std::filesystem::path(path).stem().string(), std::move(*text)});
  return nullptr;
}

std::vector<std::shared_ptr<TextAsset>> ResLoader::LoadAllText(const std::string& path) {
  std::vector<std::shared_ptr<TextAsset>> out;
  for (const auto& file : vt::Assets::List(path))
    if (auto text = vt::Assets::ReadText(file))
      out.push_back(std::make_shared<TextAsset>(TextAsset{std::filesystem::path(file).stem().string(), std::move(*text)}));
  return out;
}

std::shared_ptr<PrefabAsset> ResLoader::LoadPrefabAsset(const std::string& path) {
  auto it = Prefabs().find(path);
  return it == Prefabs().end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<PrefabAsset>> ResLoader::LoadAllPrefabAssets(const std::string& path) {
  std::vector<std::shared_ptr<PrefabAsset>> out;
  for (auto& [p, asset] : Prefabs())
    if (UnderFolder(p, path)) out.push_back(asset);
  return out;
}
