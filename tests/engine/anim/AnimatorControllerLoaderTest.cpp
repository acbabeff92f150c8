// Controllers from JSON clip tables: what a good file gives, and errors that point at the field.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AnimTestSupport.h"
#include "engine/anim/AnimatorControllerLoader.h"

namespace vt::animtest {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// A valid file with the awkward cases built in. The events of attack1 are listed latest first, its
// stated length of 0.5 is longer than its frames (0.1 + 0.3), and two states share it. The fall
// clip has an event exactly at its end and gives no arg. The tests below depend on these numbers
// and on the count of three clips.
constexpr const char* kKnight = R"({
  "clips": [
    {"name": "idle", "loop": true,
     "frames": [{"sprite": "knight/idle/0", "dur": 0.1}, {"sprite": "knight/idle/1", "dur": 0.1},
                {"sprite": "knight/idle/2", "dur": 0.1}, {"sprite": "knight/idle/3", "dur": 0.1},
                {"sprite": "knight/idle/4", "dur": 0.1}, {"sprite": "knight/idle/5", "dur": 0.1},
                {"sprite": "knight/idle/6", "dur": 0.1}, {"sprite": "knight/idle/7", "dur": 0.1}]},
    {"name": "attack1", "length": 0.5,
     "frames": [{"sprite": "knight/attack1/0", "dur": 0.1}, {"sprite": "knight/attack1/1", "dur": 0.3}],
     "events": [{"time": 0.5, "function": "AnimationExitTrigger", "arg": "done"},
                {"time": 0.2, "function": "AnimationTrigger", "arg": "AttackActionTrigger"},
                {"time": 0.1, "function": "AnimationTrigger", "arg": "AttackMoveStartTrigger"}]},
    {"name": "fall", "frames": [{"sprite": "knight/fall/0", "dur": 0.3}],
     "events": [{"time": 0.3, "function": "AnimationTrigger"}]}
  ],
  "states": {"idle": "idle", "attack": "attack1", "attack_alt": "attack1", "fall": "fall"},
  "parameters": [{"name": "yVelocity", "type": "float", "default": 0.5},
                 {"name": "combo", "type": "int", "default": 2},
                 {"name": "grounded", "type": "bool", "default": true},
                 {"name": "hit", "type": "trigger"}]
})";

TEST(AnimatorControllerLoader, ReadsClipsStatesAndParameters) {
  // Starts non-empty so that the check for "" below proves a successful parse clears an old
  // message.
  std::string error = "stale";
  auto c = ParseAnimatorController(kKnight, "knight.json", error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(c->name(), "knight.json");

  ASSERT_EQ(c->Clips().size(), 3u);
  const auto idle = c->FindClip("idle");
  ASSERT_TRUE(idle);
  EXPECT_FLOAT_EQ(idle->length(), 0.8f) << "length from the frames";
  EXPECT_TRUE(idle->loop());
  // The eighth frame covers about 0.7 to 0.8 s, so 0.75 lands on sprite 7.
  EXPECT_EQ(idle->SpriteAt(0.75f), "knight/idle/7");

  const auto attack = c->FindClip("attack1");
  EXPECT_FLOAT_EQ(attack->length(), 0.5f);
  EXPECT_FALSE(attack->loop()) << "loop defaults to off";
  ASSERT_EQ(attack->events().size(), 3u);
  // The file lists the times 0.5, 0.2, 0.1. After sorting, the 0.1 event comes first and the 0.5
  // one last.
  EXPECT_EQ(attack->events()[0].stringParameter, "AttackMoveStartTrigger") << "sorted by time";
  EXPECT_EQ(attack->events()[2].functionName, "AnimationExitTrigger");
  EXPECT_EQ(c->FindClip("fall")->events()[0].stringParameter, "") << "arg defaults to empty";

  // Compares pointers: both states must share the one clip object, not hold equal copies.
  EXPECT_EQ(c->FindState("attack"), attack);
  EXPECT_EQ(c->FindState("attack_alt"), attack);
  EXPECT_EQ(c->FindState("attack1"), nullptr) << "states are what the file names, not clip names";

  ASSERT_EQ(c->Parameters().size(), 4u);
  GameObject* go = nullptr;
  Scene scene;
  go = scene.CreateGameObject("knight");
  // The defaults are read through an Animator, which shows that they reach a component built from
  // the controller and are not just parsed.
  Animator* anim = go->AddComponent<Animator>(c);
  EXPECT_FLOAT_EQ(anim->GetFloat("yVelocity"), 0.5f);
  EXPECT_EQ(anim->GetInt("combo"), 2);
  EXPECT_TRUE(anim->GetBool("grounded"));
  // The trigger has no default in the file and must start unset.
  EXPECT_FALSE(anim->GetBool("hit"));
}

// Guards the end of a clip against rounding: the event must neither be rejected as outside the
// clip, nor be missed, nor fire twice.
TEST(AnimatorControllerLoader, EndEventOnAFrameSumLengthFiresOnceAtTheEnd) {
  // Eight 0.1 s frames do not add up to exactly 0.8 in binary; an event authored at 0.8 is the end.
  const char* json = R"({"clips": [{"name": "dash", "frames": [
      {"sprite": "a", "dur": 0.1}, {"sprite": "a", "dur": 0.1}, {"sprite": "a", "dur": 0.1},
      {"sprite": "a", "dur": 0.1}, {"sprite": "a", "dur": 0.1}, {"sprite": "a", "dur": 0.1},
      {"sprite": "a", "dur": 0.1}, {"sprite": "a", "dur": 0.1}],
      "events": [{"time": 0.8, "function": "AnimationExitTrigger", "arg": "true"}]}]})";
  std::string error;
  auto c = ParseAnimatorController(json, "dash.json", error);
  ASSERT_TRUE(c) << error;
  const auto clip = c->FindState("dash");
  ASSERT_TRUE(clip) << "without states, every clip is a state of its name";
  // Exact equality on purpose. A nearly equal time would pass a float comparison yet could still
  // lie just before or past the end.
  EXPECT_EQ(clip->events()[0].time, clip->length());

  Scene scene;
  GameObject* go = scene.CreateGameObject("dasher");
  Recorder* rec = go->AddComponent<Recorder>();
  Animator* anim = go->AddComponent<Animator>(c);
  anim->Play("dash");
  auto& system = scene.GetSystem<AnimatorSystem>();
  // 100 ticks of 0.1 s run about 10 s, over twelve times the clip's length. The clip does not
  // loop, so the event must not come again after the first pass.
  for (int i = 0; i < 100; ++i) system.Tick(0.1f, 0.1f);
  EXPECT_EQ(rec->Count("AnimationExitTrigger"), 1);
}

// One malformed input and the part of the error it must produce. GoogleTest finds PrintTo through
// the type and prints the short label for a failing row instead of the whole struct.
struct BadFile {
  const char* label;
  std::string json;
  const char* expected;  // after "bad.json: "
  friend void PrintTo(const BadFile& b, std::ostream* os) { *os << b.label; }
};

// A valid clip of two 0.25 s frames, so 0.5 s long; the rows with events outside the clip rely on
// that length. `extra` is pasted in raw after the frames, so it must bring its own leading comma,
// as in `, "length": 0`.
std::string Clip(const std::string& name, const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "frames": [{"sprite": "s", "dur": 0.25}, {"sprite": "t", "dur": 0.25}])" +
         extra + "}";
}
// Wraps comma-separated clip objects in a whole file. `rest` lands after the clips array and needs
// a leading comma too.
std::string Clips(const std::string& list, const std::string& rest = "") {
  return R"({"clips": [)" + list + "]" + rest + "}";
}

class AnimatorControllerLoaderErrors : public ::testing::TestWithParam<BadFile> {};

// The file name must open the message, but the rest is matched as a substring, so a row may leave
// out the tail. For example, the row for an event at -0.1 stops before the range.
TEST_P(AnimatorControllerLoaderErrors, NameFileFieldAndProblem) {
  std::string error;
  auto c = ParseAnimatorController(GetParam().json, "bad.json", error);
  EXPECT_FALSE(c);
  EXPECT_THAT(error, StartsWith("bad.json: "));
  EXPECT_THAT(error, HasSubstr(GetParam().expected));
}

// Left open on purpose: one valid event and a trailing comma. The row using it adds its bad event
// and the closing bracket, which puts the fault at events[1] and shows that the index is really
// counted.
const std::string kGoodEvents = R"(, "events": [{"time": 0.1, "function": "F"}, )";

// Each row holds a single fault, so the message cannot come from some other problem. Several rows
// put valid entries before the bad one to check the reported index: the duplicate clip is reported
// at clips[1], the second use of the name. The lambda at the end turns labels into test names, so
// a label must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Malformed, AnimatorControllerLoaderErrors,
    ::testing::Values(
        BadFile{"not_json", R"({"clips": [)", "invalid JSON"},
        BadFile{"root_not_object", "[1, 2]", "must be an object (got array)"},
        BadFile{"clips_missing", R"({"states": {}})", "clips: missing"},
        BadFile{"clips_not_array", R"({"clips": {}})", "clips: must be an array"},
        BadFile{"clip_not_object", Clips(Clip("a") + ", 7"), "clips[1]: must be an object (got number)"},
        BadFile{"name_missing", Clips(R"({"frames": [{"sprite": "s", "dur": 1}]})"), "clips[0].name: missing"},
        BadFile{"name_empty", Clips(Clip("")), "clips[0].name: must not be empty"},
        BadFile{"duplicate_clip", Clips(Clip("a") + "," + Clip("a")), "clips[1].name: duplicate clip 'a'"},
        BadFile{"loop_not_bool", Clips(Clip("a", R"(, "loop": "yes")")), "clips[0].loop: must be true or false"},
        BadFile{"length_string", Clips(Clip("a", R"(, "length": "1")")), "clips[0].length: must be a number (got string)"},
        BadFile{"length_zero", Clips(Clip("a", R"(, "length": 0)")), "clips[0].length: must be above 0"},
        BadFile{"frames_missing", Clips(R"({"name": "a"})"), "clips[0].frames: missing"},
        BadFile{"frames_empty", Clips(R"({"name": "a", "frames": []})"), "clips[0].frames: must not be empty"},
        BadFile{"sprite_not_string", Clips(R"({"name": "a", "frames": [{"sprite": 3, "dur": 1}]})"),
                "clips[0].frames[0].sprite: must be a string"},
        BadFile{"dur_missing", Clips(Clip("a") + R"(, {"name": "b", "frames": [{"sprite": "s", "dur": 1}, {"sprite": "s"}]})"),
                "clips[1].frames[1].dur: missing"},
        BadFile{"dur_negative", Clips(R"({"name": "a", "frames": [{"sprite": "s", "dur": -0.1}]})"),
                "clips[0].frames[0].dur: must be above 0"},
        BadFile{"events_not_array", Clips(Clip("a", R"(, "events": {})")), "clips[0].events: must be an array"},
        BadFile{"event_time_string",
                Clips(Clip("a") + "," + Clip("b") + "," + Clip("c") + "," +
                      Clip("d", kGoodEvents + R"({"time": "0.2", "function": "F"}])")),
                "clips[3].events[1].time: must be a number (got string)"},
        BadFile{"event_time_missing", Clips(Clip("a", R"(, "events": [{"function": "F"}])")),
                "clips[0].events[0].time: missing"},
        BadFile{"event_after_length", Clips(Clip("a", R"(, "events": [{"time": 0.6, "function": "F"}])")),
                "clips[0].events[0].time: 0.6 is outside the clip (0..0.5)"},
        BadFile{"event_before_zero", Clips(Clip("a", R"(, "events": [{"time": -0.1, "function": "F"}])")),
                "clips[0].events[0].time: -0.1 is outside the clip"},
        BadFile{"event_function_missing", Clips(Clip("a", R"(, "events": [{"time": 0.1}])")),
                "clips[0].events[0].function: missing"},
        BadFile{"event_arg_number", Clips(Clip("a", R"(, "events": [{"time": 0.1, "function": "F", "arg": 1}])")),
                "clips[0].events[0].arg: must be a string"},
        BadFile{"states_not_object", Clips(Clip("a"), R"(, "states": ["a"])"), "states: must be an object"},
        BadFile{"state_unknown_clip", Clips(Clip("run"), R"(, "states": {"run": "run", "walk": "wlak"})"),
                "states.walk: unknown clip 'wlak'"},
        BadFile{"state_not_string", Clips(Clip("run"), R"(, "states": {"run": 1})"), "states.run: must be a clip name"},
        BadFile{"parameters_not_array", Clips(Clip("a"), R"(, "parameters": {})"), "parameters: must be an array"},
        BadFile{"parameter_type_unknown", Clips(Clip("a"), R"(, "parameters": [{"name": "x", "type": "vector"}])"),
                "parameters[0].type: 'vector' is not float, int, bool or trigger"},
        BadFile{"parameter_type_missing", Clips(Clip("a"), R"(, "parameters": [{"name": "x"}])"),
                "parameters[0].type: missing"},
        BadFile{"parameter_int_fraction", Clips(Clip("a"), R"(, "parameters": [{"name": "x", "type": "int", "default": 1.5}])"),
                "parameters[0].default: must be a whole number"},
        BadFile{"parameter_bool_number", Clips(Clip("a"), R"(, "parameters": [{"name": "x", "type": "bool", "default": 1}])"),
                "parameters[0].default: must be true or false"},
        BadFile{"parameter_duplicate",
                Clips(Clip("a"), R"(, "parameters": [{"name": "x", "type": "int"}, {"name": "x", "type": "bool"}])"),
                "parameters[1].name: duplicate parameter 'x'"}),
    [](const auto& tc) { return std::string(tc.param.label); });

// Gives each test a folder of its own on disk, for the cases where the loader opens a real file.
class AnimatorControllerFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X characters in place, so the pattern has to be a
    // writable string, and `dir` is taken from it only afterwards.
    std::string tmpl = (std::filesystem::temp_directory_path() / "vt-anim-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    // With the error code overload, a failed cleanup does not throw out of the teardown.
    std::filesystem::remove_all(dir, ec);
  }
  std::string Write(const char* name, std::string_view text) {
    const std::string path = (dir / name).string();
    // The stream is a temporary that closes at the end of this statement, so the text is flushed
    // before the caller hands the path to the loader. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::filesystem::path dir;
};

TEST_F(AnimatorControllerFiles, LoadsAFileAndNamesItInErrors) {
  std::string error;
  auto good = LoadAnimatorController(Write("knight.json", kKnight), error);
  ASSERT_TRUE(good) << error;
  EXPECT_EQ(good->Clips().size(), 3u);

  // The event at 2 s lies outside the 0.5 s clip. Errors from a loaded file must start with the
  // full path, where the parse tests above see the name they passed in.
  const std::string bad = Write("slime.json", Clips(Clip("a", R"(, "events": [{"time": 2, "function": "F"}])")));
  EXPECT_FALSE(LoadAnimatorController(bad, error));
  EXPECT_THAT(error, StartsWith(bad + ": clips[0].events[0].time: "));

  const std::string missing = (dir / "nope.json").string();
  EXPECT_FALSE(LoadAnimatorController(missing, error));
  // `error` still holds the message of the previous load, so exact equality also proves that it is
  // replaced and not appended to.
  EXPECT_EQ(error, missing + ": cannot open");
}

TEST(AnimatorControllerLoader, UnknownFieldsAreReportedButNotFatal) {
  // Must exist before the parse, since it captures only what is logged from here on. Count below
  // ends the capture and restores the log level.
  LogCapture log;
  std::string error;
  // The misspelt key is skipped and the controller still loads; the warning must name the clip's
  // index and the key as written, exactly once.
  auto c = ParseAnimatorController(Clips(Clip("a", R"(, "lenght": 2)")), "typo.json", error);
  EXPECT_TRUE(c) << error;
  EXPECT_EQ(log.Count("typo.json: clips[0].lenght: unknown field"), 1);
}

}  // namespace
}  // namespace vt::animtest
