// The signals that end a run, for builds without POSIX signals (the web
// builds): none arrive, so nothing is routed or watched.
#include "sys/stop_signals.h"

namespace rr::posix {

bool endsRun(int) { return false; }
int openSignalPipe(std::initializer_list<int>) { return -1; }
bool makePipe(int*) { return false; }
SignalWatch::SignalWatch(std::function<void(int)>) { (void)stop_; }
SignalWatch::~SignalWatch() = default;

}  // namespace rr::posix
