#pragma once
// What watches a run: its pictures and its sound. A host is one; an exporter
// may watch beside it (Session::addObserver).
//   showPicture   a new picture: the raster, its generation (one more per
//                 change), the game's time in tone units. Called on the game's
//                 thread at the start of a wait; the raster is valid only during
//                 the call (copy it to show it elsewhere).
//   toneSink      where the speaker's tone schedule goes (nullptr: nowhere).
#include <cstdint>

#include "machine/screen.h"
#include "machine/speaker.h"

namespace rr {

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual void showPicture(const Raster& raster, std::uint64_t generation, double gameTime) = 0;
  virtual ToneSink* toneSink() { return nullptr; }
};

}  // namespace rr
