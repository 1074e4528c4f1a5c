#pragma once
// The game's one record and its three pictures. Every number is a float that
// holds whole numbers; it becomes an integer only where a service receives it.
#include <array>
#include <cstdint>
#include <string>

namespace rr {

struct GameState {
  float pitch = 0;
  std::string keyText;
  float x = 0;
  float y = 0;
  float jumps = 0;
  float winPauseCount = 0;
  float speed = 0;
  float fallPauseCount = 0;
  float crashed = 0;
  float pose = 0;
  float crashPauseCount = 0;
  float redrawLast = 0;
  float redrawIndex = 0;
  float riseStep = 0;
  float hangCount = 0;
  float fallStep = 0;
  float landingLimit = 0;

  bool operator==(const GameState&) const = default;
};

// Made once at start-up by buildPictures and only ever put with XOR.
struct Pictures {
  std::array<std::uint8_t, 882> busImage{};
  std::array<std::uint8_t, 882> riderImage1{};
  std::array<std::uint8_t, 968> riderImage2{};
};

extern GameState gameState;
extern Pictures pictures;

}  // namespace rr
