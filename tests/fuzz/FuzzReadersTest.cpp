// Seeded mutation fuzzing of every reader of outside data: the platform settings, the character
// files (tuning record, body, clips), the store file and its layout texts, the rich-text parser and
// the harness's input timeline. Each target starts from real files and feeds mutated copies; a
// reader must answer (true, or false with a message) and never throw or trip the sanitizers.
// Deterministic: a fixed seed per target and VANTOREL_FUZZ_CASES cases (300 unless told; `make
// fuzz` runs many more). Inputs that once broke a reader are kept below as named cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "content/ClipLibrary.h"
#include "content/InputScript.h"
#include "engine/anim/AnimatorControllerLoader.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/RichText.h"
#include "game/Character/CharacterDataLoader.h"
#include "game/Character/KindBody.h"
#include "game/GameFlow/GameManager.h"
#include "game/Services/PlatformSettings.h"

namespace {

namespace fs = std::filesystem;

// Text that is not a number reads as 0 in atoi, so an unset variable, "abc", "0" and "-5" all give
// 300, while "5000" gives 5000.
int Cases() {
  const char* n = std::getenv("VANTOREL_FUZZ_CASES");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 300;
}

// A file that cannot be opened reads as an empty string with no error, so the tests that depend on
// one named file assert that it is not empty before they fuzz it.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Byte-level and token-level mutations, several per case.
class Mutator {
 public:
  explicit Mutator(unsigned seed) : rng_(seed) {}
  // The text is taken by value, so the caller's seed stays whole. One to four steps run in turn,
  // each on the result of the last, so a step can meet a string that an earlier one emptied.
  std::string Mutate(std::string s) {
    const int steps = 1 + Pick(4);
    for (int i = 0; i < steps; ++i) Step(s);
    return s;
  }

 private:
  // Gives 0 to n - 1. For n of 0 or less it returns 0 without drawing a number, which also avoids
  // a remainder by zero.
  int Pick(int n) { return n <= 0 ? 0 : static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  void Step(std::string& s) {
    // The order matters: the last kind of step draws only from the first 13 entries, up to the
    // twenty-digit number, while the insert step draws from the whole table. 1e400 is past the
    // range of a double, 2147483648 and -2147483649 are one past each end of a 32-bit int, and
    // \xe4\xb8 is a UTF-8 character cut before its third byte.
    static const char* const kTokens[] = {"1e400", "-1e400", "null", "[", "]", "{", "}", "\"", ",", ":",
                                          "NaN", "-0", "99999999999999999999", "2147483648", "-2147483649",
                                          "\xff\xfe", "\xe4\xb8", "\\u0000", "\\ud800", "<color=#", "</color>",
                                          "<color=#FFFFFFFF>", "\n", "\r\n", "_", "nan", "inf", "1e-400", "#",
                                          "tap", "stick", "press", "click", "9999999999"};
    // The position can equal the size, so an insert can also append. Steps that need an existing
    // byte take it modulo the size: in a five-byte text, 5 appends for an insert but means byte 0
    // for a bit flip.
    const size_t at = s.empty() ? 0 : static_cast<size_t>(Pick(static_cast<int>(s.size()) + 1));
    switch (Pick(7)) {
      case 0:  // flip a bit
        if (!s.empty()) s[at % s.size()] = static_cast<char>(s[at % s.size()] ^ (1 << Pick(8)));
        break;
      case 1:  // a random byte
        // Zero bytes are possible too; std::string keeps them, so the reader gets the full length.
        s.insert(at, 1, static_cast<char>(Pick(256)));
        break;
      case 2:  // cut a stretch
        // Takes out 1 to 32 bytes; erase stops at the end of the string when fewer are left.
        if (!s.empty()) s.erase(at % s.size(), 1 + Pick(32));
        break;
      case 3:  // repeat a stretch
        if (!s.empty()) {
          const size_t from = at % s.size();
          // substr makes a copy first, so the string can be inserted into itself. When the
          // position is the very end, the stretch comes from the start of the text and is
          // appended.
          s.insert(at, s.substr(from, 1 + Pick(64)));
        }
        break;
      case 4:  // a token that readers meet at their edges
        s.insert(at, kTokens[Pick(static_cast<int>(std::size(kTokens)))]);
        break;
      case 5:  // cut short
        // Position 0 leaves an empty input, and a position equal to the size changes nothing.
        s.resize(at);
        break;
      default:  // replace a number-looking stretch
        // The stretch is 1 to 6 bytes from wherever the position falls, whether or not digits
        // stand there, and is limited to what remains of the text.
        if (!s.empty()) s.replace(at % s.size(), std::min<size_t>(1 + Pick(6), s.size() - at % s.size()),
                                  kTokens[Pick(13)]);
        break;
    }
  }
  std::mt19937 rng_;
};

// Runs `reader` on every seed and on `Cases()` mutations of them; a reader returning false must
// say why.
void Fuzz(unsigned seed, const std::vector<std::string>& seeds,
          const std::function<bool(const std::string& input, std::string& error)>& reader, int share = 1) {
  // Without a seed there is nothing to mutate, and the choice of seed below would take a remainder
  // by zero.
  ASSERT_FALSE(seeds.empty());
  // The level is put back after the loops. The checks in between are EXPECTs, which carry on after
  // a failure, so a failed case does not leave logging off for later tests.
  const vt::Log::Level level = vt::Log::GetLevel();
  vt::Log::SetLevel(vt::Log::Level::Off);  // readers warn at will; only their answers count here
  Mutator m(seed);
  int refused = 0;
  // The seeds first go in unchanged. They need only not throw: their answer and message are not
  // looked at.
  for (const std::string& s : seeds) {
    std::string error;
    EXPECT_NO_THROW(reader(s, error));
  }
  // A share of 10 turns 300 cases into 30; the lower bound of 1 keeps a small count such as 5 from
  // becoming no cases at all.
  const int cases = std::max(1, Cases() / share);
  for (int i = 0; i < cases; ++i) {
    // Seeds take turns, so with three of them case 4 mutates the second. Damage does not build up
    // from case to case, but the generator's state does: to repeat case 297, run the same seed
    // from case 0.
    const std::string input = m.Mutate(seeds[static_cast<size_t>(i) % seeds.size()]);
    std::string error;
    // Starts as false, so a reader that throws also counts as refused.
    bool ok = false;
    EXPECT_NO_THROW(ok = reader(input, error)) << "case " << i;
    if (!ok) {
      ++refused;
      EXPECT_FALSE(error.empty()) << "case " << i << " refused without a word";
    }
  }
  vt::Log::SetLevel(level);
  std::printf("fuzz %s: %d cases, %d refused\n", ::testing::UnitTest::GetInstance()->current_test_info()->name(),
              cases, refused);
}

fs::path Source(const std::string& rel) { return fs::path(VANTOREL_SOURCE_DIR) / rel; }

// ".json" is also the ending of "knight.anim.json", so for that suffix the clip files are left out
// by name and only files like "knight.json" remain.
std::vector<std::string> CharacterFiles(const char* suffix) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(Source("assets/characters"))) {
    const std::string name = e.path().filename().string();
    if (name.ends_with(suffix) && (std::string(suffix) != ".json" || !name.ends_with(".anim.json")))
      out.push_back(ReadFile(e.path()));
  }
  return out;
}

}  // namespace

// Parse reports trouble through warnings and gives no verdict here, so each case counts as
// accepted and the test checks only that nothing is thrown.
TEST(FuzzReaders, PlatformSettings) {
  const std::vector<std::string> seeds = {
      R"({"clientId": "vantoreldesktop001", "mediaId": 1000001, "rewardSlotId": 1000002, "loggedIn": true,
          "accountQuery": "ok", "login": "success", "answerDelay": 0.5, "adService": "late",
          "adServiceDelay": 2, "adLoad": "loaded", "adLoadSeconds": 0.3, "adLoadMessage": "no fill",
          "adPlay": "rewardThenClose", "adPlaySeconds": 1.5, "review": "ok"})",
      R"({"clientToken": "Tk9qZxY7vB2mN4pL6rS8tU0wX1yA3cE5gH7jK9mP"})"};
  Fuzz(1, seeds, [](const std::string& in, std::string& error) {
    std::string warnings;
    PlatformSettings::Parse(in, "platform.json", warnings);
    return true;
  });
}

// One fixed set of needs is used for whichever character the text came from. An unchanged seed
// refused against it does not fail the test; a mutated one must come with a message.
TEST(FuzzReaders, CharacterTuningRecords) {
  Fuzz(2, CharacterFiles(".json"), [](const std::string& in, std::string& error) {
    CharacterData d;
    return ParseCharacterData(in, "characters/x.json", {4, 1, 5, 6, 6, 4, 5}, d, error);
  });
}

// Reads the same files as the tuning test through the other parser, with its own generator seed.
TEST(FuzzReaders, CharacterBodies) {
  Fuzz(3, CharacterFiles(".json"), [](const std::string& in, std::string& error) {
    KindBody b;
    return ParseKindBody(in, "characters/x.json", b, error);
  });
}

TEST(FuzzReaders, CharacterClipsAndTheirAtlas) {
  // The atlas comes from the build directory, so the assets must be built before this test runs.
  const std::string atlas = ReadFile(fs::path(VANTOREL_BINARY_DIR) / "assets/atlas/knight.json");
  const std::string anim = ReadFile(Source("assets/characters/knight.anim.json"));
  ASSERT_FALSE(atlas.empty());
  ASSERT_FALSE(anim.empty());
  // The event table and the atlas each take their turn being damaged.
  Fuzz(4, {anim}, [&](const std::string& in, std::string& error) {
    return ClipLibrary::Build(atlas, "atlas/knight.json", in, "characters/knight.anim.json", error) != nullptr;
  });
  // The clips are whole again here, so a refusal can only come from the damaged atlas. Both runs
  // print the same test name in their summary.
  Fuzz(5, {atlas}, [&](const std::string& in, std::string& error) {
    return ClipLibrary::Build(in, "atlas/knight.json", anim, "characters/knight.anim.json", error) != nullptr;
  });
}

TEST(FuzzReaders, AnimatorControllers) {
  // The seed already sits near some edges: attack1 has an event exactly at its length of 0.5, its
  // events are out of time order, and its frames add up to 0.4, less than the length. The idle
  // clip gives no length and the trigger no default.
  const std::vector<std::string> seeds = {R"({
  "clips": [
    {"name": "idle", "loop": true, "frames": [{"sprite": "knight/idle/0", "dur": 0.1}, {"sprite": "knight/idle/1", "dur": 0.1}]},
    {"name": "attack1", "length": 0.5,
     "frames": [{"sprite": "knight/attack1/0", "dur": 0.1}, {"sprite": "knight/attack1/1", "dur": 0.3}],
     "events": [{"time": 0.5, "function": "AnimationExitTrigger", "arg": "done"},
                {"time": 0.2, "function": "AnimationTrigger", "arg": "AttackActionTrigger"}]}
  ],
  "states": {"idle": "idle", "attack": "attack1"},
  "parameters": [{"name": "yVelocity", "type": "float", "default": 0.5}, {"name": "combo", "type": "int", "default": 2},
                 {"name": "grounded", "type": "bool", "default": true}, {"name": "hit", "type": "trigger"}]
})"};
  Fuzz(6, seeds, [](const std::string& in, std::string& error) {
    return vt::ParseAnimatorController(in, "controller.json", error) != nullptr;
  });
}

TEST(FuzzReaders, RichText) {
  // The last seed leaves its second colour open, so unclosed tags are met even before any
  // mutation.
  const std::vector<std::string> seeds = {"<color=#01847F>当前击杀:</color><color=#900021>12</color>",
                                          "plain <color=#FF000080>half red</color> and <color=#0f0>short</color>",
                                          "<color=#B05923>最高阶段:</color><color=#900021>3"};
  Fuzz(7, seeds, [](const std::string& in, std::string&) {
    const auto runs = vt::ParseRichText(in, vt::Color::White());
    size_t bytes = 0;
    for (const auto& r : runs) bytes += r.text.size();
    // Dropping a tag makes the sum smaller and keeping a bad tag as plain text leaves it equal, so
    // a larger sum means that bytes were repeated or came from elsewhere.
    EXPECT_LE(bytes, in.size()) << "the runs hold only the text's own bytes";
    return true;
  });
}

TEST(FuzzReaders, InputTimeline) {
  const std::vector<std::string> seeds = {
      "# a run\n20 click DialogPanel.btn_sure_one\n60 click StartPanel.btn_startGame\n100 stick 1\n120 press attack\n"
      "130 press shield\n150 release shield\n160 press dash\n170 tap 640 360\n180 key escape\n190 focus lost\n"
      "200 stick -1\n210 stick 0\n",
      "10 stick 0.55\n20 set kills 30\n30 kills 60\n40 set knight.hp 12.5\n50 heal\n60 spawn Skeleton -6.25\n"};
  Fuzz(8, seeds, [](const std::string& in, std::string& error) {
    InputScript s;
    const bool ok = s.Parse(in, error);
    // An accepted script must have its commands in frame order, with equal frames allowed. A
    // refused one is not inspected, and starting at 1 lets an empty script pass.
    for (size_t i = 1; ok && i < s.commands.size(); ++i) EXPECT_LE(s.commands[i - 1].frame, s.commands[i].frame);
    return ok;
  });
}

TEST(FuzzReaders, StoredLayoutTexts) {
  Fuzz(9, {"370_190", "-171_202", "-383.5_195.25", "1e3_-0"}, [](const std::string& in, std::string& error) {
    vt::Vec2 p;
    // Accepting a text promises two finite numbers, so something like "nan_1" has to be refused
    // rather than passed on as a position.
    if (GameManager::ParsePos(in, p)) {
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << in;
      return true;
    }
    // ParsePos gives no message of its own, and Fuzz fails a refusal that has none.
    error = "not x_y";
    return false;
  });
}

TEST(FuzzReaders, StoreFile) {
  const fs::path dir = fs::path(VANTOREL_BINARY_DIR) / "test-tmp" / "FuzzReaders.StoreFile";
  // An earlier run that stopped at an assertion may have left its files here.
  fs::remove_all(dir);
  std::string seed;
  {
    vt::KeyValueStore store;
    ASSERT_TRUE(store.Open((dir / "seed").string()));
    store.SetInt("SaveScoreKey", 340);
    store.SetInt("SavePhaseKey", 3);
    store.SetFloat("GlobalVolume", 0.8f);
    store.SetFloat("SaveVirtualUIScaleKey", 1.1f);
    store.SetString("SaveVirtualVJPosKey", "370_190");
    // Closed before the file is read, so the seed does not depend on what an open store still
    // holds.
    store.Close();
    seed = ReadFile(dir / "seed" / "vantorel.db");
  }
  ASSERT_FALSE(seed.empty());
  int n = 0;
  // Whole-file mutations cut and grow pages; the reader must open something usable every time.
  Fuzz(10, {seed}, [&](const std::string& in, std::string& error) {
    // Eight directories are used in turn and each is wiped first, so a case starts with its own
    // file alone and many cases do not fill the disk.
    const fs::path d = dir / std::to_string(n++ % 8);
    fs::remove_all(d);
    fs::create_directories(d);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the store opens the file.
    std::ofstream(d / "vantorel.db", std::ios::binary) << in;
    vt::KeyValueStore store;
    // The result is ignored on purpose: what counts is that the store can be read and written
    // afterwards, whatever became of the damaged file.
    store.Open(d.string());
    // Each surviving key is read as all three types, whatever it was stored as, so a damaged value
    // also meets the conversions.
    for (const auto& [key, value] : store.Dump()) {
      store.GetInt(key);
      store.GetFloat(key);
      store.GetString(key);
    }
    // Writing and reading back shows that the store still works, not merely that it opened.
    store.SetInt("SaveScoreKey", 1);
    EXPECT_EQ(store.GetInt("SaveScoreKey"), 1);
    return true;
  }, 10);  // each case is a file on disk with synced writes: a tenth of the others' count
  fs::remove_all(dir);
}

// ---- inputs that once broke a reader -------------------------------------------------------------

// Found by AnimatorControllers (case 297 of seed 6): the loader caught only parse errors.
TEST(FuzzFinds, ControllerNumberPastADoubleIsAnErrorNotAThrow) {
  std::string error;
  // -1e400 is well-formed JSON but does not fit a double, so the failure comes from the number's
  // range and not from the syntax.
  EXPECT_EQ(vt::ParseAnimatorController(R"({"clips": [{"name": "a", "length": -1e400}]})", "c.json", error), nullptr);
  EXPECT_NE(error.find("c.json"), std::string::npos) << error;
}

TEST(FuzzFinds, PlatformNumbersPastADoubleAreAFieldsWarning) {
  // The number appears as a positive and a negative field, inside a top-level array, and after a
  // good field. Each must end in a warning that starts with the file's name.
  for (const char* text : {R"({"answerDelay": 1e400})", R"({"mediaId": -1e400})", R"([1e999])",
                           R"({"adLoadMessage": "x", "answerDelay": 1E+400})"}) {
    std::string warnings;
    EXPECT_NO_THROW(PlatformSettings::Parse(text, "platform.json", warnings)) << text;
    EXPECT_NE(warnings.find("platform.json: "), std::string::npos) << text;
  }
}
