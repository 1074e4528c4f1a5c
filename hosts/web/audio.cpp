#include "hosts/web/audio.h"

#include <algorithm>

namespace rr {

WebAudio::WebAudio(std::function<void(std::int64_t, std::span<const float>)> post, std::function<bool()> running)
    : post_(std::move(post)), running_(std::move(running)) {}

double WebAudio::feed(double gameNow) {
  const std::int64_t due = audioSampleAt(gameNow) - kLagSamples;
  if (!running_()) {
    // Muted or not yet unlocked: the sound starts afresh where the schedule
    // stands when it plays again. The schedule is passed over meanwhile, so
    // that the tones of a long game or demo played silent are not all kept.
    started_ = false;
    renderer_.passOver(due);
    return 1e9;
  }
  if (!started_) {
    // The sound starts where the schedule stands when the page unlocked it.
    started_ = true;
    renderer_.render(std::max<std::int64_t>(due, 0), {});
  }
  while (renderer_.position() < due) {
    // Silence is not sent: the worklet plays nothing where nothing came, and
    // skipping it leaves the renderer exactly where rendering it would.
    const std::int64_t quiet = renderer_.quietUntil();
    if (quiet >= due) {
      renderer_.render(due, {});
      break;
    }
    if (quiet > renderer_.position()) renderer_.render(quiet, {});
    const std::int64_t first = renderer_.position();
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(due - first, std::size(buffer_)));
    renderer_.render(first, std::span(buffer_, count));
    post_(first, std::span<const float>(buffer_, count));
  }
  return renderer_.quietUntil() == ToneRenderer::kNever ? 1e9 : kFeedUnits;
}

}  // namespace rr
