#pragma once
// Money is written one way on every screen: "$" then the amount in plain decimal ("$0", "$1250"),
// so the counter, the prices, the rewards and the shop read alike.
#include <cstdint>
#include <string>

inline std::string MoneyText(int64_t amount) {
  // Through the unsigned magnitude, so the lowest value has one too.
  uint64_t magnitude = amount < 0 ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
  std::string text = amount < 0 ? "-$" : "$";
  text += std::to_string(magnitude);
  return text;
}
