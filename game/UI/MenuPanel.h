#pragma once
#include "game/UI/BasePanel.h"

// The pause menu of a run: opening it pauses the game, closing it resumes.
class MenuPanel : public BasePanel {};
