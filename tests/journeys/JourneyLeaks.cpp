// The leak checker of the journeys run under AddressSanitizer. Some libraries under
// the toolkit keep memory for the life of the process, or lose it in their own
// code: fontconfig's configuration and caches (freed only by FcFini, which no
// program sharing the library may call), the file chooser's completion names that
// GTK builds with g_strconcat and never frees, and what a shared library's own
// initialiser keeps as the loader runs it (glib's, which the checker at times finds
// unreachable at exit). Each entry names a function or library that makes the
// allocation itself and calls no code of the program, so a leak of the program's
// own never matches one.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:g_strconcat\n"
           "leak:_dl_init\n";
}

// glib and GTK are built without frame pointers, so the quick unwinder stops at
// g_malloc and a leak made through them names no caller. The full unwinder names
// the code that made it; the test command's own ASAN_OPTIONS still apply on top.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
