#pragma once
// The unqualified class name of T ("AudioMgr"), for objects named after their manager.
#include <string>
#include <string_view>

template <class T>
std::string TypeName() {
  std::string_view f = __PRETTY_FUNCTION__;  // "... [with T = Foo; ...]"
  auto start = f.find("T = ");
  if (start == std::string_view::npos) return "Object";
  start += 4;
  auto end = f.find_first_of(";]", start);
  std::string_view full = f.substr(start, end - start);
  auto colons = full.rfind("::");
  if (colons != std::string_view::npos) full.remove_prefix(colons + 2);
  return std::string(full);
}
