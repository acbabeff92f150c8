/*
 * Forwards typed reads and writes to whichever store Attach last set, or to an in-process fallback
 * when there is none.
 */
#include "game/Systems/PlayerPrefs.h"

#include "engine/store/KeyValueStore.h"

namespace {
vt::KeyValueStore* g_store = nullptr;
}

// Only the pointer is kept, so the store must outlive its use here; null switches back to the
// fallback.
void PlayerPrefs::Attach(vt::KeyValueStore* store) { g_store = store; }

vt::KeyValueStore& PlayerPrefs::Store() {
  // Created on the first call and shared by later ones; Attach does not carry its values over to
  // the attached store.
  static vt::KeyValueStore memoryOnly;  // never opened: keeps values in memory
  return g_store ? *g_store : memoryOnly;
}

int PlayerPrefs::GetInt(std::string_view key, int d) { return Store().GetInt(key, d); }
void PlayerPrefs::SetInt(const std::string& key, int v) { Store().SetInt(key, v); }
float PlayerPrefs::GetFloat(std::string_view key, float d) { return Store().GetFloat(key, d); }
void PlayerPrefs::SetFloat(const std::string& key, float v) { Store().SetFloat(key, v); }
std::string PlayerPrefs::GetString(std::string_view key, const std::string& d) { return Store().GetString(key, d); }
void PlayerPrefs::SetString(const std::string& key, const std::string& v) { Store().SetString(key, v); }
bool PlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
void PlayerPrefs::Save() { Store().Flush(); }
