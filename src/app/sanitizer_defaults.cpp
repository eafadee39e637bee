// Defaults for the sanitizer build's runtime, linked into its programs only; ASAN_OPTIONS still overrides.
//
// The leak check at exit walks each thread's dynamic TLS as recorded by the runtime's __tls_get_addr hook.
// With this glibc the hook records bogus blocks for the GL driver's libraries (one starts at 0x267f and
// runs for tens of gigabytes), and the leak checker crashes reading them after the tests passed. Without
// the hook the dynamic TLS is simply not a root: a leak is still found; only a pointer held nowhere but in
// a loaded library's thread-locals could be reported falsely, and none is.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
