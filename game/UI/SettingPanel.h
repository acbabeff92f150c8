#pragma once
#include "game/UI/BasePanel.h"

// Volumes and the display and haptics switches.
class SettingPanel : public BasePanel {};
