// The windowed main loop: SDL2 window, OpenGL renderer, UI, camera brain, screenshots.
#pragma once

namespace engine {

class App;
class Engine;

// Makes `app.Run()` open a window (unless the options say headless).
void InstallWindowedLoop(App& app);
int RunWindowed(App& app);

// A small scene of every primitive, a particle effect and some UI: something to look at before the shop
// exists, and the scene the renderer's checks draw.
const char* DemoSceneName();
void RegisterDemoScene(Engine& engine);

}  // namespace engine
