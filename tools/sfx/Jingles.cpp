// "game_start" and "game_end": short stereo jingles for the music channel, played by the same band
// as the battle theme.
#include <initializer_list>
#include <utility>

#include "tools/sfx/Effects.h"
#include "tools/sfx/Instruments.h"
#include "tools/sfx/Reverb.h"
#include "tools/sfx/Rng.h"
#include "tools/sfx/StereoBuffer.h"

namespace vt::sfx {

namespace {

// Times are in seconds from the start of the jingle; pitch is a MIDI number, 69 being A at 440 Hz.
struct Call {
  double at, dur;
  int pitch;
};

// Each note's generator is keyed by pitch and hundredths of a second: 69 at 0.2 s gives 69020.
// Keys stay distinct between pitches while onsets are below 10 s.
void AddHorns(StereoBuffer& out, std::initializer_list<Call> notes, double vel, double gain, double pan, Rng& rng) {
  for (const Call& n : notes) {
    Rng nr = rng.Fork(static_cast<uint64_t>(n.pitch * 1000 + static_cast<int>(n.at * 100)));
    out.Add(Frames(n.at), Horn(MidiToHz(n.pitch), n.dur, vel, nr), gain, pan);
  }
}

// Strings is already stereo, so it is mixed in by hand with no pan, after growing the buffer to
// hold the release.
void AddChord(StereoBuffer& out, double at, double dur, std::initializer_list<int> pitches, double vel, Rng& rng) {
  for (int p : pitches) {
    Rng nr = rng.Fork(static_cast<uint64_t>(p));
    StereoBuffer s = Strings(MidiToHz(p), dur, vel, nr);
    size_t start = Frames(at);
    if (out.Frames() < start + s.Frames()) out.Resize(start + s.Frames());
    for (size_t i = 0; i < s.Frames(); ++i) {
      out.l[start + i] += s.l[i];
      out.r[start + i] += s.r[i];
    }
  }
}

// The buffer is lengthened before the hall runs, so the reverb has silence to ring into. The dry
// signal stays at full level and wet only adds to it.
Sound WithHall(StereoBuffer dry, double wet, double room, double tail) {
  size_t n = dry.Frames() + Frames(tail);
  dry.Resize(n);
  Reverb hall(room, 0.45, 1.0, 0.015);
  Sound out{Mono(n), Mono(n)};
  for (size_t i = 0; i < n; ++i) {
    float l, r;
    hall.Process(dry.l[i], dry.r[i], l, r);
    out[0][i] = dry.l[i] + static_cast<float>(wet) * l;
    out[1][i] = dry.r[i] + static_cast<float>(wet) * r;
  }
  return out;
}

}  // namespace

Sound GameStart(Rng& rng) {
  // To arms! A D-major call: three quick pickups, then up through the chord to a held A.
  StereoBuffer out;
  AddHorns(out, {{0.0, 0.08, 69}, {0.1, 0.08, 69}, {0.2, 0.08, 69}, {0.3, 0.3, 74}, {0.64, 0.12, 78}, {0.78, 0.95, 81}},
           0.95, 1.0, -0.15, rng);
  // The lower horns join at 0.3 s and fill in the harmony, ending on 74, 78 and 81 together.
  AddHorns(out, {{0.3, 0.3, 69}, {0.64, 0.12, 74}, {0.78, 0.95, 78}}, 0.8, 0.6, 0.2, rng);
  AddHorns(out, {{0.78, 0.95, 74}}, 0.75, 0.5, 0.35, rng);
  // Starts 20 ms ahead of the held horns, as the strings swell more slowly.
  AddChord(out, 0.76, 1.0, {50, 62, 66, 69}, 0.8, rng);
  // The four hits share this generator in turn, so reordering them changes their noise. The 5 s
  // crash at 0.78 s sets the length: 5.78 s, plus the 1.5 s tail.
  Rng drums = rng.Fork(99);
  out.Add(Frames(0.3), Timpani(73.42, 0.8, drums), 0.9, 0.0);
  out.Add(Frames(0.64), Timpani(55.0, 0.6, drums), 0.8, 0.0);
  out.Add(Frames(0.78), Timpani(73.42, 1.0, drums), 1.0, 0.0);
  out.Add(Frames(0.78), Crash(0.9, drums), 0.25, 0.25);
  return WithHall(std::move(out), 0.9, 0.75, 1.5);
}

Sound GameEnd(Rng& rng) {
  // The fallen: a slow descent from A to D over i - iv - VI - V - i, and a tolling bell.
  StereoBuffer out;
  // Horn notes and chords share onsets, and each is let go 40 ms before the next, so only releases
  // overlap.
  AddHorns(out, {{0.0, 0.42, 69}, {0.46, 0.42, 67}, {0.92, 0.42, 65}, {1.38, 0.52, 64}, {1.96, 1.2, 62}},
           0.55, 1.0, -0.1, rng);
  AddChord(out, 0.0, 0.42, {50, 53, 57}, 0.45, rng);
  AddChord(out, 0.46, 0.42, {50, 55, 58}, 0.45, rng);
  AddChord(out, 0.92, 0.42, {50, 53, 58}, 0.45, rng);
  // The bass steps down to C sharp, the leading note that resolves to D in the last chord.
  AddChord(out, 1.38, 0.52, {49, 52, 57}, 0.5, rng);
  AddChord(out, 1.96, 1.3, {38, 50, 53, 57}, 0.5, rng);
  Rng drums = rng.Fork(77);
  out.Add(Frames(1.96), Timpani(73.42, 0.6, drums), 0.8, 0.0);
  // Both strikes, an octave apart, go into one mono buffer so they share a gain and pan.
  Mono bell;
  AddFmBell(bell, 0.0, 146.83, 1.4, 2.2, 0.5, 0.4);
  AddFmBell(bell, 0.0, 293.66, 1.4, 1.0, 0.35, 0.12);
  out.Add(Frames(1.96), bell, 1.0, 0.15);
  return WithHall(std::move(out), 1.0, 0.62, 1.5);
}

}  // namespace vt::sfx
