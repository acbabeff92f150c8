/*
 * Loads the files of each built kind except pickups into throwaway objects, and gathers the
 * problems of all kinds before failing.
 */
#include "content/KindCheck.h"

#include "content/ClipLibrary.h"
#include "game/Character/CharacterDataLoader.h"
#include "game/Character/CharacterKind.h"
#include "game/Character/KindBody.h"

bool CheckKindFiles(std::string& error) {
  std::string found;
  for (const CharacterKind* k : CharacterKinds::All()) {
    if (!k->Built() || k->group == E_KindGroup::Pickup) continue;  // a pickup is a sprite, no fighter
    std::string why;
    CharacterData data;
    KindBody body;
    // Stops at the first loader that fails, so a kind with several broken files reports one at a
    // time.
    const bool ok = LoadCharacterData(k->data, k->needs, data, why) && LoadKindBody(k->data, body, why) &&
                    ClipLibrary::Controller(k->data, why) != nullptr;
    if (ok) continue;
    if (!found.empty()) found += '\n';
    found += k->name + ": " + why;
  }
  if (found.empty()) return true;
  error = found;
  return false;
}
