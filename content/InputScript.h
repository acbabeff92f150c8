#pragma once
// The harness's scripted input: one command a line, "FRAME COMMAND ARGS".
//   stick -1|0|1          hold the move stick
//   press attack|shield|dash
//   release shield
//   tap X Y               press whatever UI is at that canvas point
//   key NAME              a key press (escape, ...)
//   click Panel.field     press a named control of a visible panel
//   drag Panel.field X Y  a finger down on a named control, moved over a few frames to the
//                         canvas point X Y, then lifted
//   slider Panel.field V  move a named slider of a visible panel to V, as a finger would
//   focus lost|gained     the window loses or regains the focus (a phone call, alt-tab)
// '#' starts a comment line; blank lines are skipped.
#include <string>
#include <vector>

struct InputCommand {
  int frame = 0;
  std::string verb;               // stick, press, release, tap, key, click, drag, slider, focus
  std::vector<std::string> args;  // validated for the verb
  int line = 0;
  float x = 0, y = 0;             // tap or drag point, slider value or stick value in x
};

struct InputScript {
  std::vector<InputCommand> commands;  // sorted by frame, stable
  // Parses the text; on a malformed line returns false with "line N: problem" in `error`.
  bool Parse(const std::string& text, std::string& error);
  bool Load(const std::string& path, std::string& error);
};
