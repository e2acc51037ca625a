// Sanitizer defaults of every fuzz target.
//
// Qt's libraries are built without frame pointers: ASan's fast unwinder takes
// stray stack words there for callers, and nearly every allocation's history
// becomes a new entry that is kept for good (1.3 million after 12,000 batch runs;
// the help pages' target grew by 1.7 KB an input), so memory grows until the run
// is stopped for it. Two frames, the allocation and its caller, stay exact.
extern "C" const char *__asan_default_options() { return "malloc_context_size=2"; }
