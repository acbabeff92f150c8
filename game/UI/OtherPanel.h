#pragma once
#include "game/UI/BasePanel.h"

// The credits page.
class OtherPanel : public BasePanel {};
