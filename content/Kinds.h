#pragma once
// Registers every character kind of the game (once; later calls do nothing). Run before any scene
// is built: the waves, pools, templates and the harness's names read the registry.
void RegisterGameKinds();
