/*
 * The knight's condition; GameStateMgr::EndGame stores Dead, and StartGame restores Normal.
 */
#pragma once
enum class E_PlayerState : int { Normal = 0, Down = 1, Dead = 2 };
