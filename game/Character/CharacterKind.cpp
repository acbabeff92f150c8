/*
 * Holds the set of character kinds in one registry, created on first use, and answers lookups by
 * name or by group and type with linear scans. A registration is checked in full before it is
 * stored, so a refused one leaves the registry as it was. Each change refills the plain-pointer
 * list that All() hands out and raises the version number that derived tables compare against.
 */
#include "game/Character/CharacterKind.h"

#include <algorithm>
#include <memory>

namespace {

struct Registry {
  std::vector<std::unique_ptr<CharacterKind>> kinds;  // stable addresses across registrations
  std::vector<const CharacterKind*> view;
  unsigned version = 0;

  // Must follow every edit of kinds: until it runs, view can still hold pointers to erased
  // entries.
  void Changed() {
    view.clear();
    for (const auto& k : kinds) view.push_back(k.get());
    ++version;
  }
};

Registry& R() {
  static Registry r;
  return r;
}

}  // namespace

bool CharacterKinds::Register(CharacterKind kind, std::string& error) {
  if (kind.name.empty()) {
    error = "character kind: a registration needs a name";
    return false;
  }
  if (Find(kind.name)) {
    error = "character kind '" + kind.name + "' is registered twice";
    return false;
  }
  // The type has to be unique within its group, not across groups. A type left at -1 takes part
  // too, so two such kinds in one group collide.
  if (const CharacterKind* other = Find(kind.group, kind.type)) {
    error = "character kinds '" + other->name + "' and '" + kind.name + "' share the type value " + std::to_string(kind.type);
    return false;
  }
  // Default 2, max 4, preload 4 passes; default 4, max 2 is refused.
  if (kind.pool.defaultSize < 0 || kind.pool.maxSize < kind.pool.defaultSize || kind.pool.preloadSize < 0 ||
      kind.pool.preloadSize > kind.pool.maxSize) {
    error = "character kind '" + kind.name + "': pool sizes must satisfy 0 <= default <= max and preload <= max";
    return false;
  }
  R().kinds.push_back(std::make_unique<CharacterKind>(std::move(kind)));
  R().Changed();
  return true;
}

void CharacterKinds::Unregister(std::string_view name) {
  auto& kinds = R().kinds;
  kinds.erase(std::remove_if(kinds.begin(), kinds.end(), [name](const auto& k) { return k->name == name; }), kinds.end());
  // The version rises even when no kind had that name.
  R().Changed();
}

const CharacterKind* CharacterKinds::Find(std::string_view name) {
  for (const auto& k : R().kinds)
    if (k->name == name) return k.get();
  return nullptr;
}

const CharacterKind* CharacterKinds::Find(E_KindGroup group, int type) {
  for (const auto& k : R().kinds)
    if (k->group == group && k->type == type) return k.get();
  return nullptr;
}

const std::vector<const CharacterKind*>& CharacterKinds::All() { return R().view; }

std::string CharacterKinds::BuiltNames() {
  std::string out;
  for (const auto& k : R().kinds) {
    if (!k->Built()) continue;
    if (!out.empty()) out += ", ";
    out += k->name;
  }
  return out;
}

unsigned CharacterKinds::Version() { return R().version; }
