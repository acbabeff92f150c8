#pragma once
#include "game/UI/BasePanel.h"

// The start screen with the best records.
class StartPanel : public BasePanel {};
