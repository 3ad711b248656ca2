// Preloaded into the sanitizer run of the tests (scripts/test --full): closing a shared library
// leaves it mapped. The graphics driver is unloaded when the last window closes; whatever it
// still held would then be reported as leaked from an "unknown module", with no library name
// a suppression could match. Kept mapped, its memory stays reachable from its own globals and
// any real leak inside it names the library.
extern "C" int dlclose(void*) { return 0; }
