#pragma once
// The game's screen-space UI: the "Canvas" object and every panel with its controls and art from
// the "ui" atlas. Layout sizes are fixed here, so the UI behaves the same with or without the art
// loaded (headless runs draw nothing but every control still works).
#include "engine/core/Scene.h"

class UIManager;

namespace UIPrefabs {

// Creates the canvas and its panels, registering each in `ui->m_panelList` in drawing order
// (later ones on top). Panels are left as built; UIManager::Init prepares and hides them.
vt::GameObject* BuildCanvas(vt::Scene& scene, UIManager* ui);

}  // namespace UIPrefabs
