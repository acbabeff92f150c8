/*
 * Converts between float channels and 16-bit PCM WAV files. Writing builds the whole file in
 * memory, header first and then interleaved samples, before it touches the disk. Reading loads the
 * whole file, walks its chunks, and judges the format only after the walk. Both report failure
 * through a false return and an error text.
 */
#include "tools/sfx/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vt::sfx {

namespace {

// Bytes are placed by shifting, low byte first as RIFF requires, so the result does not depend on
// the host's byte order.
void Put16(std::vector<char>& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>(v >> 8));
}
void Put32(std::vector<char>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Copies exactly four characters, leaving out the string's terminator.
void PutTag(std::vector<char>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

uint32_t Get32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

bool WriteWav(const std::string& path, const Sound& sound, int sampleRate, std::string& error) {
  if (sound.empty() || sound.size() > 2) {
    error = "a clip needs one or two channels";
    return false;
  }
  size_t frames = sound[0].size();
  for (const Mono& ch : sound) {
    if (ch.size() != frames) {
      error = "channels differ in length";
      return false;
    }
  }
  auto channels = static_cast<uint16_t>(sound.size());
  uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
  std::vector<char> b;
  b.reserve(44 + dataBytes);
  PutTag(b, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 header bytes minus 8 is 36.
  Put32(b, 36 + dataBytes);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, channels);
  Put32(b, static_cast<uint32_t>(sampleRate));
  // Bytes per second, then bytes per frame: stereo at 44100 Hz gives 176400 and 4.
  Put32(b, static_cast<uint32_t>(sampleRate) * channels * 2);
  Put16(b, static_cast<uint16_t>(channels * 2));
  Put16(b, 16);
  PutTag(b, "data");
  Put32(b, dataBytes);
  size_t at = b.size();
  b.resize(at + dataBytes);
  for (size_t i = 0; i < frames; ++i) {
    for (const Mono& ch : sound) {
      double v = std::clamp(static_cast<double>(ch[i]), -1.0, 1.0);
      // Full scale maps to 32767 and -32767. Going through int16_t keeps the two's complement
      // bits, so -1 is stored as FF FF.
      auto u = static_cast<uint16_t>(static_cast<int16_t>(std::lrint(v * 32767.0)));
      b[at++] = static_cast<char>(u & 0xFF);
      b[at++] = static_cast<char>(u >> 8);
    }
  }

  std::string tmp = path + ".tmp";
  {
    // The enclosing block closes the stream before the rename below, so the buffered bytes have
    // been handed over by then.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) {
      error = "cannot create " + tmp;
      return false;
    }
    f.write(b.data(), static_cast<std::streamsize>(b.size()));
    if (!f) {
      error = "cannot write " + tmp;
      return false;
    }
  }
  std::error_code ec;
  // The error_code overload reports failure without throwing; an existing file at path is
  // replaced.
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    error = "cannot rename " + tmp + ": " + ec.message();
    return false;
  }
  return true;
}

bool ReadWav(const std::string& path, WavFile& out, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "missing";
    return false;
  }
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The size test must come first, as the comparisons read up to byte 12.
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  bool haveFmt = false, haveData = false;
  int format = 0;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    uint32_t size = Get32(b.data() + pos + 4);
    const unsigned char* body = b.data() + pos + 8;
    // The loop condition guarantees the subtraction cannot wrap, and once this passes the whole
    // body lies inside the buffer.
    if (size > b.size() - pos - 8) {
      error = "truncated chunk";
      return false;
    }
    // Only the first 16 bytes are used, so longer fmt chunks are accepted; a shorter one is
    // skipped like an unknown chunk.
    if (std::memcmp(b.data() + pos, "fmt ", 4) == 0 && size >= 16) {
      format = Get16(body);
      out.channels = Get16(body + 2);
      out.sampleRate = static_cast<int>(Get32(body + 4));
      out.bitsPerSample = Get16(body + 14);
      haveFmt = true;
    } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
      out.samples.resize(size / 2);
      for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = static_cast<int16_t>(Get16(body + 2 * i));
      haveData = true;
    }
    // An odd-sized body is followed by one pad byte its size does not count: size 5 advances 8 + 5
    // + 1 = 14.
    pos += 8 + size + (size & 1);  // chunks are word-aligned
  }
  if (!haveFmt || !haveData) {
    error = haveFmt ? "no data chunk" : "no fmt chunk";
    return false;
  }
  // Checked after the walk because data may come before fmt. By now out is already filled, so
  // callers must not use it when the result is false.
  if (format != 1 || out.bitsPerSample != 16) {
    error = "not 16-bit PCM";
    return false;
  }
  // Rejects a last frame that lacks a sample for one of its channels; the range test first rules
  // out dividing by zero.
  if (out.channels < 1 || out.channels > 2 || out.samples.size() % static_cast<size_t>(out.channels) != 0) {
    error = "bad channel layout";
    return false;
  }
  return true;
}

}  // namespace vt::sfx
