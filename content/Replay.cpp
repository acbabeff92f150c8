/*
 * Records a run as a text script and checks a replay against it. Recorder writes input as lines
 * that start with a frame number, and puts settings and state hashes on lines that start with "#",
 * which ReadHeader picks out again. HashState boils a state dump down to one hash per part, and
 * FirstDifference names the first recorded part that no longer matches. Part names, key order and
 * the hash must stay the same between recording and replay, or equal states will compare as
 * different.
 */
#include "content/Replay.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/InputScript.h"

#ifndef VANTOREL_VERSION
#define VANTOREL_VERSION "dev"
#endif

namespace replay {

const char* BuildVersion() { return VANTOREL_VERSION; }

namespace {
// Bytes are taken as unsigned so that those above 127 hash alike whether or not char is signed.
// The multiplication wraps at 64 bits, which is well defined for unsigned values.
std::uint64_t Fnv1a(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char ch : s) {
    h ^= ch;
    h *= 1099511628211ull;
  }
  return h;
}

// Pads to 16 digits; the 17th byte holds the terminator.
std::string Hex(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// The parts of the state a replay checks, each from the keys of the dump that make it. The panels,
// the store and the render figures are left out: they follow from these or from the machine.
struct Part {
  const char* name;
  std::vector<const char*> keys;
};
// The order here is the order of the hashes, and so decides which part is named when several
// differ.
const std::vector<Part>& Parts() {
  static const std::vector<Part> parts = {
      {"clock", {"frame", "time", "timeScale"}},
      {"run", {"gameState", "playerState", "isRevive", "score", "kills", "runTime", "knightDeaths", "phase", "bossCooldowns"}},
      {"knight", {"knight"}},
      {"characters", {"characters"}},
      {"bolts", {"bolts"}},
      {"creatures", {"creatures"}},
      {"pickups", {"pickups"}},
      {"crows", {"crows"}},
      {"camera", {"camera"}},
  };
  return parts;
}
}  // namespace

// Keys and values are joined before hashing, as in "frame=12;time=0.2;". A missing key is written
// as "-", which is not valid JSON, so it cannot be mistaken for a real value.
PartHashes HashState(const nlohmann::json& dump) {
  PartHashes out;
  for (const Part& p : Parts()) {
    std::string text;
    for (const char* k : p.keys) {
      text += k;
      text += '=';
      text += dump.contains(k) ? dump[k].dump() : "-";
      text += ';';
    }
    out.emplace_back(p.name, Fnv1a(text));
  }
  return out;
}

// Lines whose first word is not a lone "#" are skipped, input lines among them. A number that
// cannot be parsed leaves the field at its default.
Header ReadHeader(const std::string& text) {
  Header h;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string hash, tag;
    if (!(words >> hash >> tag) || hash != "#") continue;
    if (tag == "replay") {
      std::string key, value;
      words >> key;
      // Takes the rest of the line, so a value may contain spaces. A key alone, such as "bot",
      // leaves it empty.
      std::getline(words >> std::ws, value);
      if (key == "seed") {
        std::uint32_t s = 0;
        auto r = std::from_chars(value.data(), value.data() + value.size(), s);
        if (r.ec == std::errc()) h.seed = s;
      } else if (key == "dt") {
        float dt = 0;
        auto r = std::from_chars(value.data(), value.data() + value.size(), dt);
        if (r.ec == std::errc()) h.dt = dt;
      } else if (key == "end") {
        int64_t n = 0;
        auto r = std::from_chars(value.data(), value.data() + value.size(), n);
        if (r.ec == std::errc() && n >= 0) h.end = n;
      } else if (key == "scene") {
        h.scene = value;
      } else if (key == "version") {
        h.version = value;
      } else if (key == "bot") {
        h.bot = true;
      } else if (key == "settings") {
        h.settings = value;
      }
    } else if (tag == "check") {
      int64_t frame = -1;
      if (!(words >> frame) || frame < 0) continue;
      PartHashes parts;
      for (std::string kv; words >> kv;) {
        // A malformed pair is dropped by itself; the other parts of the check still count.
        const auto eq = kv.find('=');
        if (eq == std::string::npos) continue;
        std::uint64_t v = 0;
        auto r = std::from_chars(kv.data() + eq + 1, kv.data() + kv.size(), v, 16);
        if (r.ec != std::errc()) continue;
        parts.emplace_back(kv.substr(0, eq), v);
      }
      // A second check for the same frame replaces the first.
      h.checks[frame] = parts;
    }
  }
  return h;
}

// Follows the recorded order. A recorded part missing from the present state counts as a
// difference, while a part found only in the present state is ignored. An empty string means all
// recorded parts match.
std::string FirstDifference(const PartHashes& recorded, const PartHashes& now) {
  for (const auto& [name, value] : recorded) {
    bool found = false;
    for (const auto& [n, v] : now)
      if (n == name) {
        found = true;
        if (v != value) return name;
      }
    if (!found) return name;
  }
  return "";
}

bool Recorder::Open(const std::string& path) {
  // Binary mode keeps line ends the same on every platform; an existing file is emptied.
  m_out.open(path, std::ios::binary | std::ios::trunc);
  if (m_out) m_out << "# A recorded run: replay it with --input this file (the seed, the scene and dt come from it).\n";
  return static_cast<bool>(m_out);
}

// The key must be a single word and the value must fit on one line, since ReadHeader splits them
// that way.
void Recorder::Meta(const std::string& key, const std::string& value) { m_out << "# replay " << key << ' ' << value << '\n'; }

// Stick and shield are written only when they change, attack and dash on every frame they go down.
// An axis going 0, 0.7, 0.4, 0 gives "stick 1", then nothing, then "stick 0".
void Recorder::Controls(int64_t frame, const vt::DesktopControls& c) {
  const int axis = c.moveAxis < 0 ? -1 : c.moveAxis > 0 ? 1 : 0;
  if (axis != m_axis) m_out << frame << " stick " << axis << '\n';
  if (c.shieldHeld != m_shield) m_out << frame << (c.shieldHeld ? " press shield\n" : " release shield\n");
  if (c.attackDown) m_out << frame << " press attack\n";
  if (c.dashDown) m_out << frame << " press dash\n";
  m_axis = axis;
  m_shield = c.shieldHeld;
}

void Recorder::Command(int64_t frame, const InputCommand& c) {
  m_out << frame << ' ' << c.verb;
  for (const std::string& a : c.args) m_out << ' ' << a;
  m_out << '\n';
}

void Recorder::Check(int64_t frame, const PartHashes& parts) {
  m_out << "# check " << frame;
  for (const auto& [name, v] : parts) m_out << ' ' << name << '=' << Hex(v);
  m_out << '\n';
  m_out.flush();  // a run that crashes later keeps its timeline up to here
}

}  // namespace replay
