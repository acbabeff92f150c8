#pragma once
// A credential that must never reach a log, a dump or the screen. It has no formatter and no
// conversion to text: code that needs the value asks for it by name, which is easy to review.
#include <string>
#include <utility>

class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string value) : m_value(std::move(value)) {}

  bool empty() const { return m_value.empty(); }
  // Only the code that hands the value to the platform calls this.
  const std::string& Reveal() const { return m_value; }
  bool operator==(const SecretText&) const = default;

 private:
  std::string m_value;
};
