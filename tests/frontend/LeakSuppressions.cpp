// Linked into every frontend test: the system's GL and D-Bus libraries keep one-time
// allocations until the process ends; LeakSanitizer is told to ignore them (our own
// leaks are still reported).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:swrast_dri.so\nleak:libLLVM\nleak:libX11.so\n"
           "leak:libGLX_mesa.so\nleak:libglapi.so\n";
}
