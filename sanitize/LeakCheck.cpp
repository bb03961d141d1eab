// Linked into the program in the sanitize build only: what the leak check at exit needs.
//
// The system's libraries keep a few blocks for the whole run and never free them. Their
// leaks are set aside by library name, so every leak from our own code still fails the run.
//
// Names only work while the library is still mapped: the GL driver is unloaded when the
// window closes, and its blocks would then come from "<unknown module>", which no
// suppression can match. Unloading nothing keeps every library known (and its globals
// still count as roots) until the check.

extern "C" {

const char* __lsan_default_suppressions() {
    return
        // The session bus connection SDL opens for screen saver and input method is never closed.
        "leak:libdbus-1.so\n"
        // Mesa's GL drivers, their shader compiler and the GLX dispatch they sit behind.
        "leak:_dri.so\n"
        "leak:libgallium\n"
        "leak:libGLX_mesa.so\n"
        "leak:libGLX.so\n"
        "leak:libGLdispatch.so\n"
        "leak:libLLVM\n";
}

int dlclose(void*) { return 0; }

// The runtime of GCC 12 takes some dynamic TLS blocks for an old glibc's header, and the leak
// check at exit then crashes now and then ("Tracer caught signal 11") before reporting anything.
const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

}
