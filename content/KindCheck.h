#pragma once
// Reads the authored files of every registered kind that is built (its tuning record, its body,
// its clips) before a scene is assembled, so a broken file stops the start with its file, field
// and problem, as the knight's does, instead of a run that quietly lacks the kind.
#include <string>

// False with one line per broken kind in `error`.
bool CheckKindFiles(std::string& error);
