// Loads the OpenGL stack's libraries on a thread of their own while the rest of the start goes on.
//
// Opening the first window with an OpenGL context loads the GL loaders, the vendor's library and then the
// driver, which for Mesa brings in LLVM: about 35 ms of mapping, relocating and constructing libraries. Loaded
// here first, the window's own loading finds them in the process and only counts them up again.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

class GraphicsPreload {
public:
    // Starts loading what the last start's context ran on, as noted in `cacheDirectory` (see NoteLibrariesInUse),
    // or Mesa's when nothing is noted. Start it only after any fork: a child forked while the loader is busy could
    // be left unable to load libraries.
    explicit GraphicsPreload(std::filesystem::path cacheDirectory);
    // Waits for the loading, which must not go on while the process ends; windows opened later note nothing.
    ~GraphicsPreload();
    GraphicsPreload(const GraphicsPreload&) = delete;
    GraphicsPreload& operator=(const GraphicsPreload&) = delete;

    // Returns once the loading is over (at once if it is).
    void Wait();

    // Notes, for the next start, the driver this process's GL context runs on and its vendor's library for `api`
    // ("EGL" or "GLX"), as found among the libraries the process has loaded; leaves the note alone when it says
    // the same or nothing is found, and does nothing without a preload. From the thread that made the context,
    // once it exists.
    static void NoteLibrariesInUse(std::string_view api);

    // The library names a note holds, one a line, or nothing when a line is not the plain file name of a GL
    // vendor library ("libEGL_mesa.so.0", "libGLX_nvidia.so.0") or a Mesa driver ("swrast_dri.so"). The note is a
    // hint kept among the player's files: it names files the system's own loaders would look for, never a path.
    static std::optional<std::vector<std::string>> NamesFrom(std::string_view noteText);
    // What a start without a note loads: Mesa's EGL vendor library and its software rasteriser, which every Mesa
    // install has and which a virtual display or machine runs on.
    static std::vector<std::string> DefaultNames();

private:
    std::thread _thread;
};

}  // namespace engine
