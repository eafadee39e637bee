// Preloaded into a program (LD_PRELOAD) by start_time.sh: notes the wall-clock time its first buffer swap
// returned, in nanoseconds, to the file FB_FIRST_SWAP_FILE names. The same shim times the game and the
// floor, so both figures end where a player first sees the window.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Window SDL_Window;

void SDL_GL_SwapWindow(SDL_Window* window) {
    static void (*real)(SDL_Window*) = NULL;
    static int stamped = 0;
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (real) real(window);
    if (stamped) return;
    stamped = 1;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char* path = getenv("FB_FIRST_SWAP_FILE");
    FILE* f = path ? fopen(path, "w") : NULL;
    if (!f) return;
    fprintf(f, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    fclose(f);
}
