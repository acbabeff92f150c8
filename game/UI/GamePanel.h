#pragma once
#include "game/UI/BasePanel.h"

// The in-game HUD with the on-screen controls.
class GamePanel : public BasePanel {};
