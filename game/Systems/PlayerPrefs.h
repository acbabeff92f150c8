#pragma once
// The game's view of the persistent key-value store. Every read goes to the store; callers flush
// after each write. Without a store attached (tests, an unwritable disk) values live in memory.
#include <string>
#include <string_view>

namespace vt {
class KeyValueStore;
}

class PlayerPrefs {
 public:
  static void Attach(vt::KeyValueStore* store);
  static vt::KeyValueStore& Store();

  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(std::string_view key, float defaultValue = 0);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(std::string_view key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(const std::string& key);
  static void Save();
};
