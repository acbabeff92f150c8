#pragma once
// The harness's scripted input: one command a line, "FRAME COMMAND ARGS".
//   stick X               hold the move stick at X in [-1, 1] (the joystick's deflection)
//   press attack|shield|dash
//   release shield
//   tap X Y               press whatever UI is at that canvas point
//   key NAME              a key press (escape, ...)
//   click Panel.field     press a named control of a visible panel
//   drag Panel.field X Y  a finger down on a named control, moved over a few frames to the
//                         canvas point X Y, then lifted
//   slider Panel.field V  move a named slider of a visible panel to V, as a finger would
//   focus lost|gained     the window loses or regains the focus (a phone call, alt-tab)
//   set kills N           the run's kill count (also "kills N"); set knight.hp X its health
//   heal                  the knight back to full health
//   spawn KIND X          a registered character at x (a run or the training scene)
// '#' starts a comment line; blank lines are skipped.
#include <string>
#include <vector>

struct InputCommand {
  int frame = 0;
  std::string verb;               // stick, press, release, tap, key, click, drag, slider, focus, set, kills, heal, spawn, hp, wound
  std::vector<std::string> args;  // validated for the verb
  int line = 0;
  float x = 0, y = 0;             // tap or drag point; the slider's, stick's, set's or spawn's value in x
};

struct InputScript {
  std::vector<InputCommand> commands;  // sorted by frame, stable
  // Parses the text; on a malformed line returns false with "line N: problem" in `error`.
  // `spawn` accepts the kinds registered and built at the time of the call.
  bool Parse(const std::string& text, std::string& error);
  bool Load(const std::string& path, std::string& error);
};
