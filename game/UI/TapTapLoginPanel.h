#pragma once
#include "game/UI/BasePanel.h"

// Account login, shown at boot when nobody is logged in.
class TapTapLoginPanel : public BasePanel {};
