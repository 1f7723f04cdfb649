// The sanitizers' defaults in the test programs of a sanitizer build (-DHW_SANITIZE=ON):
// the first finding ends the program with a failing status, leaks count, and undefined
// behaviour is reported with the calls that led to it. ASAN_OPTIONS and UBSAN_OPTIONS
// still change them for a run by hand.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:halt_on_error=1:abort_on_error=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
