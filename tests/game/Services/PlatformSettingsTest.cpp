// platform.json: defaults, one warning per unusable field that names the file and the field,
// credentials from the environment first, and a credential never reaching the log or a dump.
#include <nlohmann/json.hpp>

#include <cstdlib>

#include "game/Services/DesktopTapTapAdapter.h"
#include "tests/game/Services/TapTapFakes.h"

using namespace taptest;

namespace {
// Both are accepted without a warning. They share no text, so a search for one cannot find the
// other.
const std::string kToken = "Tk9qZxY7vB2mN4pL6rS8tU0wX1yA3cE5gH7jK9mP";                      // 40
const std::string kKey = "Mk1aB2cD3eF4gH5iJ6kL7mN8oP9qR0sT1uV2wX3yZ4aB5cD6eF7gH8iJ9kL0mN1o";  // 64

// Counts line ends, so a warning counts once if it closes with a newline; a last line without one
// would not be counted.
int Lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// Gives each test its own folder and neither credential variable set, so nothing is configured
// until the test calls Write or setenv.
class PlatformSettingsTest : public TapTapFixture {
 protected:
  void SetUp() override {
    TapTapFixture::SetUp();
    // The environment belongs to the whole process: a variable from the calling shell or an
    // earlier test would win over the file under test. Hence the clearing both before and after.
    unsetenv(PlatformSettings::c_clientTokenEnv);
    unsetenv(PlatformSettings::c_mediaKeyEnv);
  }
  void TearDown() override {
    unsetenv(PlatformSettings::c_clientTokenEnv);
    unsetenv(PlatformSettings::c_mediaKeyEnv);
    TapTapFixture::TearDown();
  }
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // Load reads it. A second Write replaces the first.
  void Write(const std::string& text) { std::ofstream(dir / "platform.json") << text; }
  std::string FilePath() const { return (dir / "platform.json").string(); }
  vt::testing::TestFolder dir;
};
}  // namespace

TEST_F(PlatformSettingsTest, MissingFileGivesPlayableDefaultsAndNamesTheMissingCredentials) {
  std::string warnings;
  PlatformSettings s = PlatformSettings::Load(dir.string(), warnings);
  EXPECT_TRUE(s.loggedIn);
  EXPECT_EQ(s.adService, PlatformSettings::AdService::Ready);
  EXPECT_EQ(s.adLoad, PlatformSettings::AdLoad::Loaded);
  EXPECT_EQ(s.adPlay, PlatformSettings::AdPlay::RewardThenClose);
  EXPECT_EQ(s.clientId.size(), 18u);
  // Both missing credentials share one line, and the missing file adds none of its own.
  EXPECT_EQ(Lines(warnings), 1) << warnings;
  EXPECT_NE(warnings.find("clientToken"), std::string::npos);
  EXPECT_NE(warnings.find("mediaKey"), std::string::npos);

  // Only the one that is missing is named.
  setenv(PlatformSettings::c_mediaKeyEnv, kKey.c_str(), 1);
  // Emptied so that the checks below speak for the second load alone.
  warnings.clear();
  s = PlatformSettings::Load(dir.string(), warnings);
  EXPECT_EQ(Lines(warnings), 1);
  EXPECT_NE(warnings.find("clientToken"), std::string::npos);
  EXPECT_EQ(warnings.find("mediaKey"), std::string::npos);
  EXPECT_EQ(s.mediaKey.Reveal(), kKey);
}

TEST_F(PlatformSettingsTest, EachUnusableFieldIsNamedOnceAndTheRestStillApplies) {
  struct Case {
    const char* name;
    std::string json;
    std::string field;  // named in the one warning; empty: no warning
  };
  // Each case also sets adPlay and loggedIn away from their defaults (RewardThenClose and true),
  // which shows that parsing went on past the bad field. The client id with capitals has 18
  // characters, as many as the default one, so its length is not what gets it refused.
  const Case cases[] = {
      {"all good", R"({"loggedIn": false, "adPlay": "skip"})", ""},
      {"wrong kind", R"({"answerDelay": "soon", "adPlay": "skip", "loggedIn": false})", "answerDelay"},
      {"unknown value", R"({"adService": "sometimes", "adPlay": "skip", "loggedIn": false})", "adService"},
      {"negative delay", R"({"adPlaySeconds": -1, "adPlay": "skip", "loggedIn": false})", "adPlaySeconds"},
      {"id of the wrong form", R"({"mediaId": 12, "adPlay": "skip", "loggedIn": false})", "mediaId"},
      {"client id with capitals", R"({"clientId": "ABCDEFGHIJ01234567", "adPlay": "skip", "loggedIn": false})",
       "clientId"},
      {"short token", R"({"clientToken": "abc", "adPlay": "skip", "loggedIn": false})", "clientToken"},
      {"misspelt field", R"({"adplay": "error", "adPlay": "skip", "loggedIn": false})", "adplay"},
      // Numbers past a double's range once aborted every launch from the data directory's file.
      {"delay past a double", R"({"answerDelay": 1e400, "adPlay": "skip", "loggedIn": false})", "answerDelay"},
      {"id past a double", R"({"mediaId": -1e400, "adPlay": "skip", "loggedIn": false})", "mediaId"},
      {"integer of 400 digits", R"({"rewardSlotId": 1)" + std::string(400, '0') + R"(, "adPlay": "skip", "loggedIn": false})",
       "rewardSlotId"},
      {"past a double inside a list", R"({"adLoadMessage": [2, -1E+999], "adPlay": "skip", "loggedIn": false})",
       "adLoadMessage"},
      {"looks like a number inside a text", R"({"adLoadMessage": "1e400", "adPlay": "skip", "loggedIn": false})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string warnings;
    // Parse takes the text itself, so no file is written; the second argument only has to come
    // back at the start of the warning.
    PlatformSettings s = PlatformSettings::Parse(c.json, "data/platform.json", warnings);
    EXPECT_EQ(s.adPlay, PlatformSettings::AdPlay::Skip);
    EXPECT_FALSE(s.loggedIn);
    if (c.field.empty()) {
      // The text holds no credentials either, yet nothing is reported: the line about missing ones
      // comes from Load, not from Parse.
      EXPECT_EQ(warnings, "");
      continue;
    }
    EXPECT_EQ(Lines(warnings), 1) << warnings;
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(warnings.rfind("data/platform.json: ", 0), 0u) << warnings;
    // The quotes keep the name from matching inside a longer word of the message.
    EXPECT_NE(warnings.find("\"" + c.field + "\""), std::string::npos) << warnings;
  }
  // The defaults stay where the value was unusable.
  std::string w;
  EXPECT_EQ(PlatformSettings::Parse(R"({"adService": 3})", "f", w).adService, PlatformSettings::AdService::Ready);
  // Compared with a default-made object, so the check still holds if the default id changes.
  EXPECT_EQ(PlatformSettings::Parse(R"({"mediaId": 12})", "f", w).mediaId, PlatformSettings{}.mediaId);
}

TEST_F(PlatformSettingsTest, MalformedFileIsOneWarningAndAllDefaults) {
  // In turn: an object cut short, valid JSON that is not an object, and an empty file. The first
  // sets loggedIn to false before it breaks off, so the true expected below means that nothing
  // read before the break is kept.
  for (const char* text : {"{\"loggedIn\": false,", "[1, 2]", ""}) {
    SCOPED_TRACE(text);
    Write(text);
    std::string warnings;
    PlatformSettings s = PlatformSettings::Load(dir.string(), warnings);
    EXPECT_TRUE(s.loggedIn);
    // The file's line, then the missing credentials' line.
    EXPECT_EQ(Lines(warnings), 2) << warnings;
    EXPECT_EQ(warnings.rfind(FilePath() + ": ", 0), 0u) << warnings;
  }
}

TEST_F(PlatformSettingsTest, NumberPastADoubleInTheDataDirectoryFileIsAWarningNotAnAbort) {
  // The good field stands after the bad number, so reading it proves that the rest of the file was
  // still used.
  Write(R"({"adPlaySeconds": 1e400, "loggedIn": false})");
  std::string warnings;
  PlatformSettings s;
  // An exception would end the test here as a failure. The settings are declared beforehand
  // because they are needed after the macro.
  ASSERT_NO_THROW(s = PlatformSettings::Load(dir.string(), warnings));
  EXPECT_FALSE(s.loggedIn);
  EXPECT_EQ(s.adPlaySeconds, PlatformSettings{}.adPlaySeconds);
  EXPECT_NE(warnings.find(FilePath() + ": field \"adPlaySeconds\""), std::string::npos) << warnings;
}

TEST_F(PlatformSettingsTest, EnvironmentWinsOverTheFile) {
  // As long as kToken but different, so the result tells which source it came from.
  const std::string fileToken(40, 'f');
  Write(R"({"clientToken": ")" + fileToken + R"(", "mediaKey": ")" + kKey + R"(", "rewardSlotId": 7654321})");
  setenv(PlatformSettings::c_clientTokenEnv, kToken.c_str(), 1);
  std::string warnings;
  PlatformSettings s = PlatformSettings::Load(dir.string(), warnings);
  // No line about missing credentials: the environment supplies one and the file the other.
  EXPECT_EQ(warnings, "");
  EXPECT_EQ(s.clientToken.Reveal(), kToken);
  EXPECT_EQ(s.mediaKey.Reveal(), kKey);  // from the file: the environment does not set it
  EXPECT_EQ(s.rewardSlotId, 7654321);

  // The last argument lets setenv replace the value set above.
  setenv(PlatformSettings::c_clientTokenEnv, "short", 1);  // unusable: the file's value stays
  warnings.clear();
  s = PlatformSettings::Load(dir.string(), warnings);
  EXPECT_EQ(s.clientToken.Reveal(), fileToken);
  // Just the line for the refused variable; the file's token fills the gap, so no credential
  // counts as missing.
  EXPECT_EQ(Lines(warnings), 1);
  EXPECT_NE(warnings.find(PlatformSettings::c_clientTokenEnv), std::string::npos);
}

TEST_F(PlatformSettingsTest, NamedFileThatCannotBeReadIsAWarning) {
  std::string warnings;
  // Load passes over a missing platform.json in its folder, but a file asked for by its path must
  // be named when it is not there.
  PlatformSettings s = PlatformSettings::LoadFile((dir / "nope.json").string(), warnings);
  EXPECT_TRUE(s.loggedIn);
  EXPECT_NE(warnings.find("nope.json"), std::string::npos);
}

TEST_F(PlatformSettingsTest, CredentialsNeverReachTheLogOrTheDump) {
  // Capturing starts before the first load, so the warnings of both files are in the searched
  // text.
  LogCapture capture;
  // A damaged file that ends inside the token: its warning must not quote what was read.
  Write(R"({"mediaKey": ")" + kKey + R"(", "clientToken": ")" + kToken);
  std::string warnings;
  PlatformSettings::Load(dir.string(), warnings);
  PlatformSettings::LogWarnings(warnings);

  // This file is well formed, so the token really gets into the settings. Without that, its
  // absence from the log would prove nothing.
  Write(R"({"clientToken": ")" + kToken + R"(", "mediaKey": ")" + kKey +
        R"(", "loggedIn": false, "accountQuery": "error", "adPlay": "skip", "answerDelay": 0.1, "bogus": 1})");
  warnings.clear();
  PlatformSettings s = PlatformSettings::Load(dir.string(), warnings);
  PlatformSettings::LogWarnings(warnings);
  ASSERT_EQ(s.clientToken.Reveal(), kToken);

  TapTapMgr* mgr = MakeMgr(nullptr);  // the desktop stand-in, made from the settings
  mgr->SetSettings(s);
  mgr->Init();
  // No callbacks are needed here, since only what these calls log matters.
  mgr->CheckTapTapLoginState(nullptr);
  mgr->TapTapLoginFunc(nullptr);
  mgr->OpenTapTapReview();
  AdOutcome out;
  mgr->LoadAndPlayRewardVideoAd(out.OnFail(), out.OnSuc());
  // Leaves time for the delayed answers (answerDelay is 0.1), so that what they log is captured
  // too.
  Run(3.0f);
  // The dump goes into the same log, so one search covers both.
  vt::Log::Message(mgr->DumpState().dump());
  const std::string log = capture.Finish();

  // The "skip" setting ends the ad as exactly one failure.
  EXPECT_EQ(out.fails, std::vector<std::string>{"广告跳过!"});
  EXPECT_NE(log.find("\"bogus\""), std::string::npos);  // the log did record the run
  EXPECT_NE(log.find("review page opened"), std::string::npos);
  // The dump says that a token is set, not what it is.
  EXPECT_NE(log.find("\"clientTokenSet\":true"), std::string::npos);
  EXPECT_EQ(log.find(kToken), std::string::npos);
  EXPECT_EQ(log.find(kKey), std::string::npos);
  // Holds the second load's warnings only; those of the damaged file were logged and are covered
  // by the searches above.
  EXPECT_EQ(warnings.find(kToken), std::string::npos);
}
