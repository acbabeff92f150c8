#pragma once
#include "game/UI/BasePanel.h"

// An empty full-screen panel that swallows every touch while an advertisement loads.
class MaskPanel : public BasePanel {};
