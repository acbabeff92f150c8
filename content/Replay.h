#pragma once
// Replays: a run written as a timeline the harness reads back (--record / --input). The header
// and the checkpoints are comment lines, so a replay is an ordinary timeline:
//   # replay version V
//   # replay seed N | dt SECONDS | scene NAME | settings {store as JSON}
//   FRAME stick X / press attack|dash|shield / release shield   (the controls as the knight got them)
//   FRAME <any other timeline command, as given>
//   # check FRAME part=HEX part=HEX ...   (a hash of each part of the state after FRAME frames)
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/platform/DesktopControls.h"

struct InputCommand;

namespace replay {

// A checkpoint every this many frames.
constexpr int64_t kCheckEvery = 600;

// The build's version as a replay names it.
const char* BuildVersion();

// One hash per part of the state (clock, run, knight, characters, ...), in a fixed order.
using PartHashes = std::vector<std::pair<std::string, std::uint64_t>>;
PartHashes HashState(const nlohmann::json& dump);

struct Header {
  std::optional<std::uint32_t> seed;
  std::optional<float> dt;
  std::optional<std::string> scene, version;
  std::optional<std::string> settings;  // the store as JSON text
  std::optional<int64_t> end;           // the frames the recorded run played
  bool bot = false;                     // a bot played it: its presses are in the timeline
  std::map<int64_t, PartHashes> checks;
};
// Reads the header and checkpoints out of a timeline's text (absent in a hand-written one).
Header ReadHeader(const std::string& text);

// The first part that differs, "" when all recorded parts match.
std::string FirstDifference(const PartHashes& recorded, const PartHashes& now);

class Recorder {
 public:
  bool Open(const std::string& path);
  bool IsOpen() const { return m_out.is_open(); }
  void Meta(const std::string& key, const std::string& value);
  // The controls the knight got in frame `frame` (0 is the first): written as changes.
  void Controls(int64_t frame, const vt::DesktopControls& c);
  // A timeline command other than the controls, as applied before frame `frame`.
  void Command(int64_t frame, const InputCommand& c);
  void Check(int64_t frame, const PartHashes& parts);
  bool Good() const { return static_cast<bool>(m_out); }

 private:
  std::ofstream m_out;
  int m_axis = 0;
  bool m_shield = false;
};

}  // namespace replay
