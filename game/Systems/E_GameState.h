/*
 * States of a run; GameStateMgr::StartGame goes straight to Run, not Start.
 */
#pragma once
enum class E_GameState : int { Prepare = 0, Start = 1, Run = 2, Pause = 3, End = 4 };
