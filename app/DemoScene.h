// A small scene of every primitive, a particle effect and some UI: something to look at that is not the shop,
// and the scene the renderer's checks draw.
#pragma once

namespace engine {
class Engine;
}

namespace demo {

const char* DemoSceneName();
void RegisterDemoScene(engine::Engine& engine);

}  // namespace demo
