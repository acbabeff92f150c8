/*
 * Reads back the WAV file of each catalogue clip and measures its samples against fixed limits.
 * Problems are collected per clip instead of stopping at the first, so one run shows everything
 * that is wrong. After the checks of format, length and overall level, each channel is tested for
 * DC and then for its edges: looped clips through SeamOf, the others by their first and last
 * sample.
 */
#include "tools/sfx/Check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/sfx/Catalogue.h"
#include "tools/sfx/Wav.h"

namespace vt::sfx {

namespace {

// One step of a 16-bit sample on the scale where 32768 is 1.0.
constexpr double kLsb = 1.0 / 32768.0;

struct Limits {
  double minSeconds, maxSeconds;
};

Limits LengthLimits(ClipKind kind) {
  switch (kind) {
    case ClipKind::Music: return {60.0, 120.0};
    case ClipKind::Loop: return {0.5, 2.0};
    default: return {0.02, 6.0};
  }
}

// The format must hold exactly one conversion for a double; output beyond 63 characters is cut
// off.
std::string Fmt(const char* f, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

// The jump from the last sample back to the first, against the sample-to-sample steps around it:
// a continuous loop makes an ordinary step there, a click makes an outlier.
struct Seam {
  double jump, typical;
};
// Needs at least 4 frames, as the caller ensures: with none, n - 1 would wrap around. A channel of
// 1000 frames has a span of 250, so 249 steps are taken at each end.
Seam SeamOf(const WavFile& w, int ch) {
  size_t n = w.Frames(), span = std::min<size_t>(256, n / 4);
  double acc = 0.0;
  size_t count = 0;
  for (size_t i = 0; i + 1 < span; ++i) {
    double a = w.At(i + 1, ch) - w.At(i, ch);
    double b = w.At(n - 1 - i, ch) - w.At(n - 2 - i, ch);
    acc += a * a + b * b;
    count += 2;
  }
  // The typical step is a root mean square, and 0 when the span is too short to hold a step.
  return {std::abs(w.At(0, ch) - w.At(n - 1, ch)), count ? std::sqrt(acc / static_cast<double>(count)) : 0.0};
}

}  // namespace

int CheckClips(const std::string& dir, std::ostream& out) {
  int failed = 0;
  for (const ClipEntry& clip : Catalogue()) {
    std::vector<std::string> problems;
    std::string info;
    WavFile w;
    std::string error;
    std::string path = dir + "/" + clip.name + ".wav";
    if (!ReadWav(path, w, error)) {
      problems.push_back(error);
    } else {
      int wantChannels = ChannelsOf(clip.kind);
      if (w.sampleRate != 44100 && w.sampleRate != 48000) problems.push_back("sample rate " + std::to_string(w.sampleRate));
      if (w.channels != wantChannels)
        problems.push_back(std::to_string(w.channels) + " channels, want " + std::to_string(wantChannels));
      size_t frames = w.Frames();
      // A sample rate of 0 counts as zero seconds, which then fails the length limits instead of
      // dividing by zero.
      double seconds = w.sampleRate > 0 ? static_cast<double>(frames) / w.sampleRate : 0.0;
      Limits lim = LengthLimits(clip.kind);
      if (seconds < lim.minSeconds || seconds > lim.maxSeconds)
        problems.push_back("length " + Fmt("%.2f s", seconds) + Fmt(" outside %.2f", lim.minSeconds) +
                           Fmt("..%.2f s", lim.maxSeconds));
      if (frames >= 4) {
        int peakRaw = 0, fullScale = 0;
        double sq = 0.0;
        // This runs over the samples of all channels together, so peak and RMS describe the whole
        // file.
        for (int16_t s : w.samples) {
          // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
          int a = std::abs(static_cast<int>(s));
          peakRaw = std::max(peakRaw, a);
          if (a >= 32767) ++fullScale;
          sq += static_cast<double>(s) * s;
        }
        double peakDb = GainToDb(peakRaw * kLsb);
        double rmsDb = GainToDb(std::sqrt(sq / static_cast<double>(w.samples.size())) * kLsb);
        info = Fmt("%5.2f s", seconds) + Fmt("  peak %6.1f dBFS", peakDb) + Fmt("  rms %6.1f dBFS", rmsDb);
        if (fullScale > 0) problems.push_back(std::to_string(fullScale) + " samples at full scale (clipping)");
        if (peakDb < -20.0 || rmsDb < -50.0) problems.push_back("nearly silent");
        for (int ch = 0; ch < w.channels; ++ch) {
          double sum = 0.0;
          for (size_t i = 0; i < frames; ++i) sum += w.At(i, ch);
          double dc = sum / static_cast<double>(frames);
          // The limit is about 98 sample steps out of 32768.
          if (std::abs(dc) > 0.003) problems.push_back(Fmt("DC offset %.4f", dc));
          if (IsLooped(clip.kind)) {
            Seam s = SeamOf(w, ch);
            info += Fmt("  seam %.4f", s.jump) + Fmt(" (steps %.4f)", s.typical);
            // With typical steps of 0.01 a jump may reach about 0.04. The extra three sample steps
            // keep a nearly flat seam, where the typical step is close to 0, from failing on
            // rounding.
            if (s.jump > 4.0 * s.typical + 3.0 * kLsb) problems.push_back("loop seam jumps (click)");
          } else {
            // One-shots must begin and end within 2 percent of full scale, which the fades in
            // MakeClip provide.
            double first = std::abs(w.At(0, ch)), last = std::abs(w.At(frames - 1, ch));
            if (first > 0.02 || last > 0.02) problems.push_back(Fmt("ends not faded (%.3f", first) + Fmt(", %.3f)", last));
          }
        }
      } else {
        problems.push_back("empty");
      }
    }
    bool ok = problems.empty();
    if (!ok) ++failed;
    out << (ok ? "ok    " : "FAIL  ") << clip.name;
    // Pads names to 34 columns so that the measurements line up; a longer name simply gets no
    // padding.
    for (size_t pad = std::string(clip.name).size(); pad < 34; ++pad) out << ' ';
    out << info;
    for (const std::string& p : problems) out << "\n      - " << p;
    out << '\n';
  }
  out << (failed ? "sfxgen: " + std::to_string(failed) + " of " : "sfxgen: all ")
      << Catalogue().size() << " clips " << (failed ? "failed" : "passed") << " in " << dir << '\n';
  // Zero means that every clip passed.
  return failed;
}

}  // namespace vt::sfx
