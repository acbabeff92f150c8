#pragma once
// Reads and validates a character's tuning record from assets/characters/<kind>.json. Every
// field of every record must be present, except that a disabled shake, bullet time or aberration
// may be written as just its switch ({"enabe": false} / {"enabel": false}). The shake, bullet-time
// and aberration lists are objects keyed by moment (E_FeedbackSlot's names). Errors name the
// file, the field (as a JSON path) and the problem.
#include <string>

#include "game/Character/CharacterData.h"

// What a kind's code reads of its record: how many entries of the lists it addresses by
// position, and which moments of the shake, bullet-time and aberration lists it plays.
struct CharacterDataNeeds {
  size_t attacks = 0;
  size_t shields = 0;
  FeedbackSlots shakes;
  FeedbackSlots bulletTimes;
  FeedbackSlots aberrations;
  size_t shadows = 0;
  size_t effects = 0;
};

bool ParseCharacterData(const std::string& jsonText, const std::string& fileName, const CharacterDataNeeds& needs,
                        CharacterData& out, std::string& error);
// Loads "characters/<kind>.json" through the asset folders.
bool LoadCharacterData(const std::string& kind, const CharacterDataNeeds& needs, CharacterData& out, std::string& error);
