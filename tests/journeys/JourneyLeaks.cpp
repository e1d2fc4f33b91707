// The leak checker of the journeys run under AddressSanitizer. Some libraries under
// the toolkit keep memory for the life of the process, or lose it in their own
// code: fontconfig's configuration and caches (freed only by FcFini, which no
// program sharing the library may call), and the file chooser's completion names
// that GTK builds with g_strconcat and never frees. Each entry names a function or
// library that makes the allocation itself and calls no code of the program, so a
// leak of the program's own never matches one.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:g_strconcat\n";
}
