#pragma once
#include "game/UI/BasePanel.h"

// Results of a run against the records, with restart and back-to-title.
class EndPanel : public BasePanel {};
