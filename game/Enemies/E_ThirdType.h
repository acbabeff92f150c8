#pragma once
// Neutral creature kinds; the values index the spawner's creature templates and spawn heights.
enum class E_ThirdType : int { None = -1, Chick = 0, Dragon = 1 };

const char* ToString(E_ThirdType t);
