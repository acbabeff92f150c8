// "gamescene_bgm": the battle theme. Forty bars of D minor at 126 beats per minute, a war band of
// drums, galloping bass, strings, a horn lead, lute and flute. It opens on the band already
// riding at the level of the first theme: a quiet opening would come back as a dip on every pass
// of the loop. Rendered on a circle: every note
// that rings past the last bar lands at the start, and the hall, echo and DC filter are run up on
// the end of the loop before they process its start, so the track loops sample-exact without a
// seam.
#include <algorithm>
#include <atomic>
#include <functional>
#include <string_view>
#include <thread>

#include "tools/sfx/Effects.h"
#include "tools/sfx/Instruments.h"
#include "tools/sfx/Reverb.h"
#include "tools/sfx/Rng.h"
#include "tools/sfx/Score.h"
#include "tools/sfx/StereoBuffer.h"
#include "tools/sfx/Svf.h"

namespace vt::sfx {

namespace {

constexpr size_t kBeat = 21000;  // 126 bpm at 44.1 kHz: whole samples per beat, so per loop
constexpr size_t kEighth = kBeat / 2;
constexpr size_t kSixteenth = kBeat / 4;
constexpr size_t kBar = kBeat * 4;
constexpr int kBars = 40;
constexpr size_t kLoop = kBar * kBars;
constexpr double kEighthSec = static_cast<double>(kEighth) / kSampleRate;
constexpr double kBarSec = static_cast<double>(kBar) / kSampleRate;

// Sections (first bar of each, eight bars long).
constexpr int kIntro = 0, kThemeA = 8, kThemeB = 16, kBridge = 24, kReprise = 32;
int SectionOf(int bar) { return bar / 8 * 8; }
bool LastBarOfSection(int bar) { return bar % 8 == 7; }

constexpr std::string_view kProgression =
    "Dm Dm Bb C Dm Dm Bb A "
    "Dm Dm Bb C Dm Dm Bb A "
    "Bb C Dm Dm Bb C A A "
    "Bb F C Dm Bb F Gm A "
    "Dm Dm Bb C Dm Dm Bb A";

// A call to arms on the horn, low, over the intro's last four bars.
constexpr std::string_view kHornCall = "D4:4 A4:4 | D5:8 | C5:4 Bb4:4 | A4:8";
constexpr std::string_view kThemeAMelody =
    "D5:3 A4:1 D5:1 E5:1 F5:2 | E5:2 D5:1 C5:1 A4:4 | Bb4:3 C5:1 D5:2 F5:2 | E5:2 G5:2 E5:2 C5:2 | "
    "D5:3 A4:1 D5:1 E5:1 F5:2 | G5:2 F5:1 E5:1 F5:2 D5:2 | F5:3 E5:1 D5:2 Bb4:2 | C#5:2 E5:2 A4:4";
constexpr std::string_view kThemeBMelody =
    "D5:1 F5:1 Bb5:2 A5:2 F5:2 | G5:3 E5:1 C5:2 E5:2 | F5:2 E5:2 D5:2 A5:2 | A5:6 G5:1 F5:1 | "
    "Bb5:3 A5:1 G5:2 F5:2 | E5:2 G5:2 C6:2 G5:2 | A5:3 G5:1 F5:2 E5:2 | C#5:2 E5:2 A5:4";
constexpr std::string_view kBridgeMelody =
    "D5:4 F5:4 | C5:6 A4:2 | G4:2 C5:2 E5:4 | D5:8 | F5:4 Bb5:2 A5:2 | A5:4 G5:2 F5:2 | "
    "G5:4 Bb4:2 D5:2 | E5:4 C#5:4";

// One-letter drum patterns, sixteen steps a bar: X accent, x normal, o ghost, . rest.
double Hit(char c) { return c == 'X' ? 1.0 : c == 'x' ? 0.7 : c == 'o' ? 0.4 : 0.0; }

// The three buses every instrument plays into, all one loop long and written round the circle.
struct Bus {
  StereoBuffer dry{kLoop}, hall{kLoop}, echo{kLoop};
};

// One note or drum hit as it lands on the buses.
struct Placement {
  long long at;
  double gain, pan, hall, echo;
};

// Adds the stretch of `note` that lands in frames [lo, hi) of the loop. Several threads may place
// into disjoint windows at once; within a window notes are summed in the order given, so the
// result is the same however the windows are shared out.
void PlaceMono(Bus& bus, const Mono& note, const Placement& p, size_t lo, size_t hi) {
  double theta = (std::clamp(p.pan, -1.0, 1.0) + 1.0) * 0.25 * kPi;
  float gl = static_cast<float>(std::cos(theta) * p.gain), gr = static_cast<float>(std::sin(theta) * p.gain);
  float hs = static_cast<float>(p.hall), es = static_cast<float>(p.echo);
  auto loop = static_cast<long long>(kLoop);
  size_t start = static_cast<size_t>((p.at % loop + loop) % loop);
  for (size_t k = 0; k < note.size();) {
    size_t pos = (start + k) % kLoop;
    size_t run = std::min(note.size() - k, kLoop - pos);  // up to the end of the note or the loop
    size_t from = std::max(pos, lo), to = std::min(pos + run, hi);
    for (size_t d = from; d < to; ++d) {
      float v = note[k + (d - pos)], l = v * gl, r = v * gr;
      bus.dry.l[d] += l;
      bus.dry.r[d] += r;
      bus.hall.l[d] += l * hs;
      bus.hall.r[d] += r * hs;
      if (es != 0.0f) {
        bus.echo.l[d] += l * es;
        bus.echo.r[d] += r * es;
      }
    }
    k += run;
  }
}

void PlaceStereo(Bus& bus, const StereoBuffer& note, const Placement& p, size_t lo, size_t hi) {
  float g = static_cast<float>(p.gain), hs = static_cast<float>(p.hall);
  auto loop = static_cast<long long>(kLoop);
  size_t start = static_cast<size_t>((p.at % loop + loop) % loop);
  for (size_t k = 0; k < note.Frames();) {
    size_t pos = (start + k) % kLoop;
    size_t run = std::min(note.Frames() - k, kLoop - pos);
    size_t from = std::max(pos, lo), to = std::min(pos + run, hi);
    for (size_t d = from; d < to; ++d) {
      float l = note.l[k + (d - pos)] * g, r = note.r[k + (d - pos)] * g;
      bus.dry.l[d] += l;
      bus.dry.r[d] += r;
      bus.hall.l[d] += l * hs;
      bus.hall.r[d] += r * hs;
    }
    k += run;
  }
}

// Runs job(i) for i in [0, count) on up to eight threads.
template <class Job>
void Parallel(size_t count, Job&& job) {
  size_t threads = std::min(std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8), count);
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < count;) job(i);
  };
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
}

// Every note of the arrangement, written down first and rendered afterwards: rendering is where
// the time goes and notes don't depend on each other, so they render on all cores. Each note
// carries its own seed, so the result does not depend on the threads.
class Band {
 public:
  void Add(std::function<Mono()> render, long long at, double gain, double pan, double hall, double echo) {
    m_notes.push_back({std::move(render), {}, nullptr, {at, gain, pan, hall, echo}});
  }
  void AddStereo(std::function<StereoBuffer()> render, long long at, double gain, double hall) {
    m_notes.push_back({{}, std::move(render), nullptr, {at, gain, 0.0, hall, 0.0}});
  }
  // An already rendered sound (a drum take); it must outlive Perform.
  void AddTake(const Mono& take, long long at, double gain, double pan, double hall) {
    m_notes.push_back({{}, {}, &take, {at, gain, pan, hall, 0.0}});
  }

  void Perform(Bus& bus) {
    constexpr size_t kBatch = 128;   // bounds the memory held by rendered, unplaced notes
    constexpr size_t kWindows = 32;  // the loop cut into stretches placed in parallel
    for (size_t first = 0; first < m_notes.size(); first += kBatch) {
      size_t count = std::min(kBatch, m_notes.size() - first);
      std::vector<Mono> mono(count);
      std::vector<StereoBuffer> stereo(count);
      Parallel(count, [&](size_t i) {
        const Note& n = m_notes[first + i];
        if (n.mono) mono[i] = n.mono();
        else if (n.stereo) stereo[i] = n.stereo();
      });
      Parallel(kWindows, [&](size_t w) {
        size_t lo = kLoop * w / kWindows, hi = kLoop * (w + 1) / kWindows;
        for (size_t i = 0; i < count; ++i) {
          const Note& n = m_notes[first + i];
          if (n.take) PlaceMono(bus, *n.take, n.place, lo, hi);
          else if (n.mono) PlaceMono(bus, mono[i], n.place, lo, hi);
          else PlaceStereo(bus, stereo[i], n.place, lo, hi);
        }
      });
    }
    m_notes.clear();
  }

 private:
  struct Note {
    std::function<Mono()> mono;
    std::function<StereoBuffer()> stereo;
    const Mono* take;
    Placement place;
  };
  std::vector<Note> m_notes;
};

long long BarStart(int bar) { return static_cast<long long>(bar) * static_cast<long long>(kBar); }
long long StepStart(int bar, int step) { return BarStart(bar) + step * static_cast<long long>(kSixteenth); }

// Players are not machines: a few milliseconds of looseness and uneven force.
long long Loose(Rng& rng, double ms) { return static_cast<long long>(rng.Range(-ms, ms) * 0.001 * kSampleRate); }

void PlayStrings(Band& band, const std::vector<ScoreChord>& chords, Rng& rng) {
  for (int bar = 0; bar < kBars;) {
    int end = bar + 1;  // hold a chord across bars while it stays the same within a section
    while (end < kBars && chords[static_cast<size_t>(end)] == chords[static_cast<size_t>(bar)] &&
           SectionOf(end) == SectionOf(bar))
      ++end;
    const ScoreChord& c = chords[static_cast<size_t>(bar)];
    int section = SectionOf(bar);
    double vel = section == kBridge ? 0.6 : section == kIntro || section == kThemeA ? 0.7 : 0.82;
    double dur = (end - bar) * kBarSec - 0.08;
    std::vector<int> tones = {ScoreChord::Place(c.root, 50), ScoreChord::Place(c.Third(), 50),
                              ScoreChord::Place(c.Fifth(), 50)};
    if (section == kThemeB || section == kReprise) tones.push_back(ScoreChord::Place(c.root, 62));
    if (section != kBridge) tones.push_back(ScoreChord::Place(c.root, 38));  // cellos under it
    for (int tone : tones) {
      Rng nr = rng.Fork(static_cast<uint64_t>(bar * 100 + tone));
      double width = tone < 50 ? 0.15 : 0.6;  // cellos near the centre, violins spread
      band.AddStereo([=]() mutable { return Strings(MidiToHz(tone), dur, vel, nr, width); },
                     BarStart(bar) + Loose(rng, 6.0), tone < 50 ? 0.8 : 1.0, 0.45);
    }
    bar = end;
  }
}

void PlayBass(Band& band, const std::vector<ScoreChord>& chords, Rng& rng) {
  // Gallop: an eighth and two sixteenths on every beat, jumping to the octave and fifth at the
  // end of the bar.
  static constexpr int kGallop[] = {0, 2, 3, 4, 6, 7, 8, 10, 11, 12, 14, 15};
  for (int bar = 0; bar < kBars; ++bar) {
    int root = ScoreChord::Place(chords[static_cast<size_t>(bar)].root, 33);
    int section = SectionOf(bar);
    if (section == kBridge) {
      for (int half = 0; half < 2; ++half) {
        Rng nr = rng.Fork(static_cast<uint64_t>(bar * 2 + half));
        band.Add([=]() mutable { return Bass(MidiToHz(root), kBarSec * 0.5 - 0.04, 0.6, nr); }, StepStart(bar, half * 8),
                 1.0, 0.0, 0.05, 0.0);
      }
      continue;
    }
    double base = section == kReprise ? 0.95 : 0.85;
    for (int step : kGallop) {
      int pitch = root + (step == 12 ? 12 : step == 14 ? 7 : 0);
      bool onBeat = step % 4 == 0;
      double len = (onBeat ? 1.6 : 0.8) * static_cast<double>(kSixteenth) / kSampleRate;
      Rng nr = rng.Fork(static_cast<uint64_t>(bar * 16 + step));
      double vel = base * (onBeat ? 1.0 : 0.72) * rng.Range(0.93, 1.0);
      band.Add([=]() mutable { return Bass(MidiToHz(pitch), len, vel, nr); }, StepStart(bar, step) + Loose(rng, 2.0), 1.0,
               0.0, 0.05, 0.0);
    }
  }
}

// A melody line on one instrument. `shift` transposes by semitones.
using Voice = Mono (*)(double freq, double dur, double vel, Rng& rng);
void PlayLine(Band& band, std::string_view text, int firstBar, Voice play, double vel, double gain, double pan,
              double hallSend, double echoSend, int shift, Rng& rng) {
  for (const ScoreNote& n : ParseLine(text, firstBar)) {
    double dur = n.length * kEighthSec - 0.045;
    bool downbeat = n.start % 8 == 0;
    double v = vel * (downbeat ? 1.05 : 0.95) * (n.length >= 4 ? 1.05 : 1.0) * rng.Range(0.94, 1.0);
    Rng nr = rng.Fork(static_cast<uint64_t>(n.start * 128 + n.pitch));
    long long at = static_cast<long long>(n.start) * static_cast<long long>(kEighth) + Loose(rng, 4.0);
    double freq = MidiToHz(n.pitch + shift), velocity = std::min(v, 1.0);
    band.Add([=]() mutable { return play(freq, dur, velocity, nr); }, at, gain, pan, hallSend, echoSend);
  }
}

void PlayLute(Band& band, const std::vector<ScoreChord>& chords, int firstBar, int bars, double vel, Rng& rng) {
  for (int bar = firstBar; bar < firstBar + bars; ++bar) {
    const ScoreChord& c = chords[static_cast<size_t>(bar)];
    int r = ScoreChord::Place(c.root, 57), t = r + (c.minor ? 3 : 4), f = r + 7;
    const int pattern[8] = {r, f, r + 12, t + 12, f + 12, t + 12, r + 12, f};
    for (int e = 0; e < 8; ++e) {
      Rng nr = rng.Fork(static_cast<uint64_t>(bar * 8 + e));
      double v = vel * (e % 2 == 0 ? 1.0 : 0.8) * rng.Range(0.9, 1.0);
      double freq = MidiToHz(pattern[e]);
      // A plucked string loses its energy fast, so it needs a big gain to sit with the band.
      band.Add([=]() mutable { return Lute(freq, kEighthSec * 1.5, v, nr); },
               BarStart(bar) + e * static_cast<long long>(kEighth) + Loose(rng, 5.0), 3.2, 0.35, 0.3, 0.12);
    }
  }
}

// The kit: each drum recorded a few times at full force and played round-robin at the wanted
// level, as a sampled kit would; no two hits in a row are the same take.
struct Kit {
  static constexpr size_t kTakes = 4;
  static constexpr double kTomPitch[4] = {196.0, 165.0, 131.0, 110.0};
  std::vector<Mono> war, frame, shaker, crash;
  std::vector<Mono> toms[4];

  explicit Kit(Rng& rng) {
    for (size_t i = 0; i < kTakes; ++i) {
      war.push_back(WarDrum(1.0, rng));
      frame.push_back(FrameDrum(1.0, rng));
      shaker.push_back(Shaker(1.0, rng));
      for (size_t t = 0; t < 4; ++t) toms[t].push_back(Tom(kTomPitch[t], 1.0, rng));
    }
    crash.push_back(Crash(1.0, rng));
    crash.push_back(Crash(1.0, rng));
  }
  static const Mono& Take(const std::vector<Mono>& takes, size_t& counter) { return takes[counter++ % takes.size()]; }
};

void PlayDrums(Band& band, const Kit& kit, Rng& rng) {
  size_t nWar = 0, nFrame = 0, nShaker = 0, nTom = 0, nCrash = 0;
  for (int bar = 0; bar < kBars; ++bar) {
    int section = SectionOf(bar);
    bool fill = LastBarOfSection(bar);
    std::string_view war, frame, shaker, toms = "................";
    if (section == kBridge) {
      war = fill ? "X.......X...X.X." : "x.......o.......";
      frame = fill ? "oooooooxxxxxxXXX" : "............o...";
      shaker = "o.o.o.o.o.o.o.o.";
    } else {
      war = section == kReprise ? "X..x..x.X..x..x." : "X..x....X.x.....";
      frame = "....X.......X..o";
      shaker = "ooxoooxoooxoooxo";
      if (fill) {
        war = "X.......x.....XX";
        frame = "....X...........";
        toms = "........xxXxxXxx";
      }
    }
    double level = section == kBridge ? 0.7 : section == kReprise ? 1.0 : 0.9;
    for (int s = 0; s < 16; ++s) {
      size_t k = static_cast<size_t>(s);
      long long at = StepStart(bar, s) + Loose(rng, 1.5);
      if (double v = Hit(war[k])) band.AddTake(Kit::Take(kit.war, nWar), at, 0.85 * v * level, 0.0, 0.3);
      if (double v = Hit(frame[k]))
        band.AddTake(Kit::Take(kit.frame, nFrame), at, 0.55 * v * level * rng.Range(0.9, 1.0), -0.12, 0.25);
      if (double v = Hit(shaker[k]))
        band.AddTake(Kit::Take(kit.shaker, nShaker), at, 0.5 * v * level * rng.Range(0.85, 1.0), 0.4, 0.15);
      if (double v = Hit(toms[k])) {
        // Down the kit from high to low across the fill.
        static constexpr double kTomPan[] = {-0.4, -0.1, 0.2, 0.4};
        size_t drum = static_cast<size_t>(std::min(3, (s - 8) / 2));
        band.AddTake(Kit::Take(kit.toms[drum], nTom), at, 0.8 * v * level, kTomPan[drum], 0.3);
      }
    }
    if (bar % 8 == 0 && section != kBridge)
      band.AddTake(Kit::Take(kit.crash, nCrash), BarStart(bar), 0.3, 0.25, 0.3);
  }
}

// Effects with memory run over the loop's last seconds first, so at the seam they hold what the
// end of the loop leaves in them: the echoes and the hall tail of the last bar play over the
// first. Both have died away to far below one bit within this run-up.
constexpr size_t kRunUp = static_cast<size_t>(kSampleRate) * 12;

// A dotted-eighth ping-pong echo with darkening repeats.
StereoBuffer EchoLooped(const StereoBuffer& in) {
  const size_t delay = kSixteenth * 3;
  std::vector<float> left(delay, 0.0f), right(delay, 0.0f);
  Svf dampL(3500.0, 0.6), dampR(3500.0, 0.6);
  StereoBuffer out(kLoop);
  size_t pos = 0;
  auto step = [&](size_t i) {
    float dl = left[pos], dr = right[pos];
    left[pos] = 0.5f * (in.l[i] + in.r[i]) + static_cast<float>(dampR.Low(dr)) * 0.4f;
    right[pos] = static_cast<float>(dampL.Low(dl)) * 0.4f;
    if (++pos == delay) pos = 0;
    out.l[i] = dl;
    out.r[i] = dr;
  };
  for (size_t i = kLoop - kRunUp; i < kLoop; ++i) step(i);
  for (size_t i = 0; i < kLoop; ++i) step(i);
  return out;
}

StereoBuffer HallLooped(const StereoBuffer& in) {
  Reverb hall(0.82, 0.45, 0.8, 0.02);
  StereoBuffer out;
  hall.ProcessLoop(in.l, in.r, out.l, out.r, kRunUp);
  // The hall's width stays above the bass: its side signal is high-passed, so the lows stay
  // centred (mono phone speakers, and a firm low end on headphones).
  Svf sideHp(220.0, 0.7);
  auto side = [&](size_t i) { return sideHp.High(0.5 * (out.l[i] - out.r[i])); };
  for (size_t i = kLoop - kSampleRate; i < kLoop; ++i) side(i);  // settle on the loop's end
  for (size_t i = 0; i < kLoop; ++i) {
    double mid = 0.5 * (out.l[i] + out.r[i]), s = side(i);
    out.l[i] = static_cast<float>(mid + s);
    out.r[i] = static_cast<float>(mid - s);
  }
  return out;
}

}  // namespace

Sound GameSceneBgm(Rng& rng) {
  const std::vector<ScoreChord> chords = ParseChords(kProgression);
  Bus bus;
  Band band;
  Rng strings = rng.Fork(1), bass = rng.Fork(2), lead = rng.Fork(3), lute = rng.Fork(4), drums = rng.Fork(5);

  PlayStrings(band, chords, strings);
  PlayBass(band, chords, bass);
  Rng takes = drums.Fork(6);
  const Kit kit(takes);
  PlayDrums(band, kit, drums);

  PlayLine(band, kHornCall, kIntro + 4, Horn, 0.55, 1.25, -0.1, 0.4, 0.2, 0, lead);
  PlayLine(band, kThemeAMelody, kThemeA, Horn, 0.75, 1.4, -0.1, 0.35, 0.18, 0, lead);
  PlayLine(band, kThemeBMelody, kThemeB, Horn, 0.85, 1.35, -0.1, 0.35, 0.18, 0, lead);
  PlayLine(band, kThemeBMelody, kThemeB, Horn, 0.6, 0.6, 0.2, 0.35, 0.0, -12, lead);
  PlayLine(band, kBridgeMelody, kBridge, Flute, 0.8, 1.5, -0.2, 0.45, 0.25, 0, lead);
  PlayLine(band, kThemeAMelody, kReprise, Horn, 0.95, 1.4, -0.1, 0.35, 0.18, 0, lead);
  PlayLine(band, kThemeAMelody, kReprise, Horn, 0.7, 0.65, 0.2, 0.35, 0.0, -12, lead);

  PlayLute(band, chords, kThemeB, 8, 0.7, lute);
  PlayLute(band, chords, kBridge, 8, 0.85, lute);
  PlayLute(band, chords, kReprise, 8, 0.55, lute);

  band.Perform(bus);

  StereoBuffer echo = EchoLooped(bus.echo);
  for (size_t i = 0; i < kLoop; ++i) {
    bus.dry.l[i] += echo.l[i];
    bus.dry.r[i] += echo.r[i];
    bus.hall.l[i] += 0.3f * echo.l[i];
    bus.hall.r[i] += 0.3f * echo.r[i];
  }
  StereoBuffer hall = HallLooped(bus.hall);
  Sound out{std::move(bus.dry.l), std::move(bus.dry.r)};
  for (size_t i = 0; i < kLoop; ++i) {
    out[0][i] += 0.9f * hall.l[i];
    out[1][i] += 0.9f * hall.r[i];
  }
  // Master glue: round off the drum peaks so the band can sit louder.
  float peak = std::max(Peak(out[0]), Peak(out[1]));
  const double drive = 1.4, norm = 1.0 / std::tanh(drive);
  for (Mono& ch : out)
    for (float& s : ch) s = static_cast<float>(std::tanh(drive * s / peak) * norm);
  return out;
}

}  // namespace vt::sfx
