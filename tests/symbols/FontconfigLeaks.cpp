// Fontconfig keeps allocations from parsing its configuration for the life of
// the process and frees them only in FcFini, which a library must not call (the
// windows of the program share the same fontconfig). The leak checker is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
