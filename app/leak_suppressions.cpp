// Sanitizer builds only: the system's D-Bus library, loaded by SDL, leaves an
// exit-time buffer behind that is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
