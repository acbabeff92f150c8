#pragma once
// Reading the music's written score: pitch names ("C#5", "Bb3"), chord symbols ("Dm", "Bb") and
// melody lines ("D5:3 A4:1 r:2 | ..." with lengths in eighths and bars of eight eighths).
// Malformed text throws std::invalid_argument naming the token: the score is code, so a typo
// must stop the build rather than play a wrong note.
#include <string_view>
#include <vector>

namespace vt::sfx {

struct ScoreNote {
  int pitch;   // MIDI note number
  int start;   // eighths from the start of the song
  int length;  // eighths
};

struct ScoreChord {
  int root;    // pitch class, C = 0
  bool minor;
  bool operator==(const ScoreChord&) const = default;
  // The chord tone of pitch class `pc` placed in [lo, lo + 11].
  static int Place(int pc, int lo) { return lo + ((pc - lo) % 12 + 12) % 12; }
  int Third() const { return (root + (minor ? 3 : 4)) % 12; }
  int Fifth() const { return (root + 7) % 12; }
};

int ParsePitch(std::string_view name);
std::vector<ScoreChord> ParseChords(std::string_view text);
// A melody starting at bar `firstBar`; every bar must add up to eight eighths.
std::vector<ScoreNote> ParseLine(std::string_view text, int firstBar);

}  // namespace vt::sfx
