/* Emscripten's EGL has no pbuffer surfaces; SDL's code for offscreen windows names the call, which a page
   never makes. It answers as EGL does when it cannot make one. */
#include <EGL/egl.h>

EGLSurface eglCreatePbufferSurface(EGLDisplay display, EGLConfig config, const EGLint* attributes) {
    (void)display;
    (void)config;
    (void)attributes;
    return EGL_NO_SURFACE;
}
