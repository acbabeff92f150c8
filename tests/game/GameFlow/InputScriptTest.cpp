// The scripted-input timeline: accepted commands and the line a malformed one is reported on.
#include <gtest/gtest.h>

#include "content/InputScript.h"

TEST(InputScriptTest, ParsesCommandsSortedByFrame) {
  InputScript s;
  std::string err;
  ASSERT_TRUE(s.Parse("# warm up\n\n30 press attack\n10 stick -1\n10 tap 960 540\n40 click StartPanel.btn_startGame\n"
                      "50 release shield\n60 key escape\n",
                      err))
      << err;
  ASSERT_EQ(s.commands.size(), 6u);
  EXPECT_EQ(s.commands[0].verb, "stick");
  EXPECT_EQ(s.commands[0].x, -1);
  EXPECT_EQ(s.commands[1].verb, "tap");  // same frame keeps file order
  EXPECT_EQ(s.commands[1].y, 540);
  EXPECT_EQ(s.commands[2].frame, 30);
}

TEST(InputScriptTest, DragAndSliderCarryTheirControlAndNumbers) {
  InputScript s;
  std::string err;
  ASSERT_TRUE(s.Parse("7 drag VirtualSettingPanel.img_atk -12.5 300\n8 slider VirtualSettingPanel.sld_scale 13\n", err))
      << err;
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_EQ(s.commands[0].verb, "drag");
  EXPECT_EQ(s.commands[0].args[0], "VirtualSettingPanel.img_atk");
  EXPECT_EQ(s.commands[0].x, -12.5f);
  EXPECT_EQ(s.commands[0].y, 300);
  EXPECT_EQ(s.commands[1].verb, "slider");
  EXPECT_EQ(s.commands[1].x, 13);
}

TEST(InputScriptTest, MalformedLinesNameTheirLine) {
  struct Case {
    const char* text;
    const char* says;
  } cases[] = {
      {"x press attack", "line 1"},
      {"1 press kick", "line 1"},
      {"\n\n5 stick 2", "line 3"},
      {"5 tap 1", "line 1"},
      {"5 click StartPanel", "line 1"},
      {"5", "line 1"},
      {"-2 press dash", "line 1"},
      {"5 fly", "unknown command"},
      // Numbers that place nothing anywhere, and counts past an int.
      {"5 tap nan nan", "tap takes X Y"},
      {"5 tap 100 inf", "tap takes X Y"},
      {"5 kills 1e10", "kills takes a whole number"},
      {"5 kills 99999999999", "kills takes a whole number"},
      // The stick is a deflection from -1 to 1.
      {"5 stick 1.01", "stick takes a number from -1 to 1"},
      {"5 stick -2", "stick takes a number from -1 to 1"},
      {"5 stick nan", "stick takes a number from -1 to 1"},
      {"5 stick 0.5 1", "stick takes a number from -1 to 1"},
      // What set sets, and with what.
      {"5 set kills -1", "set kills takes a whole number"},
      {"5 set kills 2.5", "set kills takes a whole number"},
      {"5 set kills", "set takes kills N or knight.hp X"},
      {"5 set knight.hp 0", "set knight.hp takes a number above 0"},
      {"5 set knight.hp -4", "set knight.hp takes a number above 0"},
      {"5 set knight.hp inf", "set knight.hp takes a number above 0"},
      {"5 set knight.mana 3", "set takes kills N or knight.hp X"},
      // A spawn names a kind that can be built, at a finite x.
      {"5 spawn Gryphon 3", "unknown kind 'Gryphon'"},
      {"\n7 spawn Skeleton nan", "line 2: spawn takes KIND X with X a finite number"},
      {"5 spawn Skeleton 1e39", "finite number"},
      {"5 spawn Skeleton", "spawn takes KIND X"},
      // A health to leave a kind with: a kind and a finite value of at least 1.
      {"5 hp Minoraur", "hp takes KIND"},
      {"5 hp Minoraur 0", "hp takes KIND"},
      {"5 hp Minoraur nan", "hp takes KIND"},
      {"5 hp 20", "hp takes KIND"},
      // A drag needs a named control and a finite end point; a slider a named slider and a value.
      {"5 drag VirtualSettingPanel.img_vj 100", "drag takes Panel.field X Y"},
      {"5 drag img_vj 100 200", "drag takes Panel.field X Y"},
      {"5 drag VirtualSettingPanel.img_vj nan 200", "drag takes Panel.field X Y"},
      {"5 drag VirtualSettingPanel.img_vj 100 -inf", "drag takes Panel.field X Y"},
      {"5 slider VirtualSettingPanel.sld_scale", "slider takes Panel.field VALUE"},
      {"5 slider sld_scale 12", "slider takes Panel.field VALUE"},
      {"5 slider VirtualSettingPanel.sld_scale inf", "slider takes Panel.field VALUE"},
  };
  for (const auto& c : cases) {
    InputScript s;
    std::string err;
    EXPECT_FALSE(s.Parse(c.text, err)) << c.text;
    EXPECT_NE(err.find(c.says), std::string::npos) << c.text << " -> " << err;
  }
}

TEST(InputScriptTest, TheHarnessCommandsCarryTheirValues) {
  InputScript s;
  std::string err;
  ASSERT_TRUE(s.Parse("1 stick 0.6\n2 stick -0.5\n3 set kills 150\n4 kills 7\n5 set knight.hp 12.5\n"
                      "6 spawn Skeleton -6.25\n7 spawn Eye 4\n",
                      err))
      << err;
  ASSERT_EQ(s.commands.size(), 7u);
  struct Want { const char* verb; const char* first; float x; } want[] = {
      {"stick", "0.6", 0.6f}, {"stick", "-0.5", -0.5f}, {"set", "kills", 150}, {"kills", "7", 7},
      {"set", "knight.hp", 12.5f}, {"spawn", "Skeleton", -6.25f}, {"spawn", "Eye", 4},
  };
  for (size_t i = 0; i < s.commands.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.commands[i].verb, want[i].verb);
    EXPECT_EQ(s.commands[i].args.at(0), want[i].first);
    EXPECT_FLOAT_EQ(s.commands[i].x, want[i].x);
  }
  // A kind's name never makes the message long either.
  EXPECT_FALSE(s.Parse("5 spawn " + std::string(1 << 16, 'k') + " 3", err));
  EXPECT_LT(err.size(), 2000u);
}

// A 10 MB line once gave a 20 MB message: the quote is cut to 80 characters and control bytes
// are written out, so the message stays short and printable.
TEST(InputScriptTest, AMalformedLineIsQuotedShortAndPrintable) {
  InputScript s;
  std::string err;
  EXPECT_FALSE(s.Parse("5 stick " + std::string(1 << 20, 'x') + "\n", err));
  EXPECT_LT(err.size(), 200u) << err.substr(0, 300);
  EXPECT_NE(err.find("...\")"), std::string::npos) << err;
  EXPECT_FALSE(s.Parse(std::string("5 stick \x01\x1b[2J"), err));
  EXPECT_NE(err.find("\\x01\\x1b[2J"), std::string::npos) << err;
  for (char ch : err) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << err;
}
