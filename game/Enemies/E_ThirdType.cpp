/*
 * Names a creature kind; None and values outside the enum give "None".
 */
#include "game/Enemies/E_ThirdType.h"

const char* ToString(E_ThirdType t) {
  switch (t) {
    case E_ThirdType::Chick: return "Chick";
    case E_ThirdType::Dragon: return "Dragon";
    default: return "None";
  }
}
