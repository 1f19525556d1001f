// The windowed main loop: SDL2 window, OpenGL renderer, frame pacing, screenshots; the systems are a headless run's.
#pragma once

namespace engine {

class App;

// Makes `app.Run()` open a window (unless the options say headless).
void InstallWindowedLoop(App& app);
int RunWindowed(App& app);

}  // namespace engine
