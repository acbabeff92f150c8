/*
 * Colour indices that ExtendUtil's SetColor turns into opening text tags.
 */
#pragma once
enum class E_TextColor : int { Red = 0, Green = 1, Blue = 2, Yellow = 3 };
