/*
 * Scales the speed by frame time, so the drift does not depend on frame rate.
 */
#include "game/Effects/MapMove.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void MapMove::Update() { transform().Translate({m_moveXSpeed * vt::Time::deltaTime(), 0, 0}); }
