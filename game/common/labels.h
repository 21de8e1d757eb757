#pragma once
// Numbers as labels show them: the game reads back what a label shows to count on from it.
#include <optional>
#include <string_view>

namespace ss {

// Nothing when the text (spaces and tabs around it allowed, a leading '+' too) is not a whole
// decimal number.
std::optional<int> ParseInt(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

}  // namespace ss
