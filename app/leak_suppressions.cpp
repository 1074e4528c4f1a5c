// Sanitizer builds only: the system's D-Bus and PulseAudio client libraries,
// loaded by SDL, leave exit-time buffers behind that are not ours to free.
// The tests read what the program says, so the list of what was passed over stays quiet.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libpulse.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
