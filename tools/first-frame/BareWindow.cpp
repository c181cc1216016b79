// doliva-bare-window: the floor for the program's first frame. A bare SDL2 window of the given size, drawn
// in the form's grey as soon as it is shown, the way the program's SDL backend draws (a window surface, no
// renderer); it then waits until it is ended. tools/measure-first-frame times it in turns with the program:
// what is left between the two is the program's own start.
//   doliva-bare-window WIDTH HEIGHT
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile std::sig_atomic_t g_bareWindowStop = 0;

void StopBareWindow(int) {
    g_bareWindowStop = 1;
}

} // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: doliva-bare-window WIDTH HEIGHT\n"
                        "A bare SDL2 window drawn grey at once: the floor tools/measure-first-frame compares the\n"
                        "program's first frame with.\n";
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc != 3) {
        std::fputs(usage, stderr);
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "doliva-bare-window: no such size\n");
        return 2;
    }
    std::signal(SIGTERM, StopBareWindow);
    std::signal(SIGINT, StopBareWindow);
    // As the program's backend: its own signal handling, and the window surface in plain memory (an
    // accelerated one would load a GL driver first).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "doliva-bare-window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                          SDL_WINDOW_SHOWN);
    if (!window) {
        std::fprintf(stderr, "doliva-bare-window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    // The form's face colour.
    const auto draw = [window] {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0xC0, 0xC0, 0xC0));
            SDL_UpdateWindowSurface(window);
        }
    };
    draw();
    while (!g_bareWindowStop) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 100) && event.type == SDL_WINDOWEVENT &&
            (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
             event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
            draw();
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
