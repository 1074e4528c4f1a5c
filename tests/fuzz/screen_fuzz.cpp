// Any sequence of screen operations with any arguments: a misused operation
// fails with ServiceError and leaves the screen as it was; nothing else ever
// writes outside the raster or leaves it in a state the hosts cannot show.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "machine/errors.h"
#include "machine/screen.h"
#include "machine/trace.h"
#include "machine/virtual_clock.h"

namespace {

// Aborting is what makes the fuzzer report the input and keep it. Unlike assert, this also works
// in builds that define NDEBUG.
void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "screen invariant broken: %s\n", what);
    std::abort();
  }
}

// The trace's text is exercised, then thrown away.
struct Discard : std::streambuf {
  // Both overrides report success. A failure would set the stream's error state, and later output
  // would then skip the formatting this is meant to exercise.
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Near the screen, the 16-bit range of the game's integers, and beyond.
int anyNumber(FuzzedDataProvider& in) {
  // Picks a range first, then a number in it: full-range integers alone would hardly ever land on
  // the screen.
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return in.ConsumeIntegralInRange(-3, 322);
    case 1: return in.ConsumeIntegral<std::int16_t>();
    case 2: return in.ConsumeIntegralInRange(-140000, 140000);
    default: return in.ConsumeIntegral<int>();
  }
}

// The raster holds one byte per pixel, but only the four values of a two-bit colour are valid.
bool coloursValid(const rr::Raster& raster) {
  for (std::uint8_t colour : raster)
    if (colour > 3) return false;
  return true;
}

// kOps must stay last: it is the count of the operations, and runOne picks from 0 to kOps - 1.
enum Op { graphics, hideKeys, clear, plot, line, box, point, capture, put, putBytes, cursor, text, textLine,
          writeText, newLine, textMode, kOps };

// Reads one operation and its arguments from the input, runs it and checks what must hold
// afterwards. The image in captured lives on between calls, so a put can use what an earlier
// capture stored.
void runOne(rr::Screen& screen, FuzzedDataProvider& in, std::vector<std::uint8_t>& captured) {
  const int op = in.ConsumeIntegralInRange(0, kOps - 1);
  const bool verify = in.ConsumeBool();
  static rr::Raster before;
  // The copy is taken only on request, so before may be compared only where verify is true.
  if (verify) before = screen.raster();
  try {
    switch (op) {
      case graphics: screen.setGraphicsMode(); break;
      case hideKeys: screen.hideKeyLine(); break;
      case clear: screen.clear(); break;
      case plot: {
        // Coordinates are read into variables first because the order in which call arguments are
        // evaluated is not fixed; one input must mean the same drawing with every compiler.
        const int x = anyNumber(in), y = anyNumber(in);
        screen.plot(x, y, anyNumber(in));
        break;
      }
      case line: {
        const int x1 = anyNumber(in), y1 = anyNumber(in), x2 = anyNumber(in), y2 = anyNumber(in);
        screen.line(x1, y1, x2, y2, anyNumber(in));
        break;
      }
      case box: {
        const int x1 = anyNumber(in), y1 = anyNumber(in), x2 = anyNumber(in), y2 = anyNumber(in);
        screen.fillBox(x1, y1, x2, y2, anyNumber(in));
        break;
      }
      case point: {
        const int x = anyNumber(in), y = anyNumber(in);
        const int colour = screen.pointColour(x, y);
        const bool on = x >= 0 && x < rr::kScreenWidth && y >= 0 && y < rr::kScreenHeight;
        // The raster is indexed only when the point is on the screen; elsewhere the answer must be
        // -1.
        check(on ? colour == screen.raster()[y * rr::kScreenWidth + x] : colour == -1,
              "pointColour answers the pixel, or -1 off the screen");
        break;
      }
      case capture: {
        const int x1 = anyNumber(in), y1 = anyNumber(in), x2 = anyNumber(in), y2 = anyNumber(in);
        std::vector<std::uint8_t> store(in.ConsumeIntegralInRange<std::size_t>(0, 1 << 16));
        screen.capture(x1, y1, x2, y2, store);
        // Widened to long because the difference of two ints can overflow. Both corners count: x1
        // = 10 and x2 = 3 give 7 + 1 = 8 columns, so the header must hold 16.
        const long width = std::labs(long{x2} - x1) + 1, height = std::labs(long{y2} - y1) + 1;
        check((store[0] | store[1] << 8) == 2 * width, "the header holds twice the width");
        check((store[2] | store[3] << 8) == height, "the header holds the height");
        const int left = std::min(x1, x2), top = std::min(y1, y2);
        if (left >= 0 && left < rr::kScreenWidth && top >= 0 && top < rr::kScreenHeight)
          check(store[4] >> 6 == screen.raster()[top * rr::kScreenWidth + left], "the first pixel is captured");
        // Reached only if capture did not throw, so a refused capture keeps the earlier image.
        captured = std::move(store);
        break;
      }
      case put:
      case putBytes: {
        // The raw bytes replace the captured image even if the put then fails, and later puts use
        // them.
        if (op == putBytes) captured = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange(0, 2048));
        const int x = anyNumber(in), y = anyNumber(in);
        screen.putXor(x, y, captured);
        if (verify) {
          // XOR undoes itself: colour 2 put with 3 gives 1, and 1 put with 3 gives 2 again. The
          // second put must also succeed, or the check in the handler finds the raster changed.
          screen.putXor(x, y, captured);
          check(screen.raster() == before, "a second put of the same image takes it away");
        }
        break;
      }
      case cursor: {
        const int row = anyNumber(in);
        screen.moveCursor(row, anyNumber(in));
        break;
      }
      case text: screen.printText(in.ConsumeRandomLengthString(100)); break;
      case textLine: screen.printLine(in.ConsumeRandomLengthString(100)); break;
      case writeText: screen.writeText(in.ConsumeRandomLengthString(100)); break;
      case newLine: screen.newLine(); break;
      case textMode: screen.setTextMode(); break;
    }
  } catch (const rr::ServiceError& error) {
    // Only ServiceError is caught; any other exception leaves the function and counts as a crash.
    check(error.code == rr::ErrorCode::illegalFunctionCall, "screen misuse is an illegal function call");
    if (verify) check(screen.raster() == before, "a failed operation leaves the raster alone");
  }
  // Checked after failed operations as well as successful ones.
  check(screen.cursorRow() >= 1 && screen.cursorRow() <= rr::kTextRows, "the cursor row is on the screen");
  check(screen.cursorColumn() >= 1 && screen.cursorColumn() <= rr::kTextColumns, "the cursor column is on the screen");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  rr::VirtualClock clock;
  Discard discard;
  std::ostream sink(&discard);
  // The clock, stream and trace are declared before the screen, so they are destroyed after it and
  // its pointer to the trace stays good.
  rr::Trace trace(clock, sink);
  // On the heap, so a write before the raster lands in a sanitizer's red zone.
  auto screen = std::make_unique<rr::Screen>();
  if (in.ConsumeBool()) screen->setTrace(&trace);

  std::vector<std::uint8_t> captured;
  std::uint64_t generation = screen->generation();
  // Stops when the input runs out, since the provider would then keep returning the lowest value
  // of each range and repeat operation 0.
  for (int ops = 0; ops < 200 && in.remaining_bytes() > 0; ++ops) {
    runOne(*screen, in, captured);
    check(screen->generation() >= generation, "the generation never goes back");
    generation = screen->generation();
  }
  // Operations receive arbitrary ints as colours, so a value such as 7 or -1 must be reduced or
  // refused before it reaches a pixel.
  check(coloursValid(screen->raster()), "every pixel holds colour 0 to 3");
  check(coloursValid(screen->lastGraphicsPicture()), "the kept picture holds colours 0 to 3");
  return 0;
}
