// A headless run has the UI too: a scripted finger presses a button exactly as a window's mouse would.
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/input/InputScript.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQueue.h"
#include "engine/runtime/App.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Draw counts are the only reader of a headless frame's draw data, so it is built only when they are asked
// for; the button is pressed either way, since hit tests do not depend on drawing.
TEST(HeadlessUi, AScriptedTapPressesAButtonAndFramesAreCountedOnlyWhenAsked) {
    for (const bool drawCounts : {false, true}) {
        SCOPED_TRACE(drawCounts ? "draw counts asked for" : "no draw counts");
        AppOptions options;
        options.headless = true;
        options.frames = 30;
        options.drawCounts = drawCounts;
        App app(options);
        Screen::SetSize(720, 1280);
        app.GetInput().SetScreenSize({720.0f, 1280.0f});
        Scene& scene = app.GetEngine().GetScene();
        scene.CreateGameObject("Box").AddComponent<MeshRenderer>(Mesh::Primitive(PrimitiveType::Box));
        GameObject& canvas = scene.CreateGameObject("Canvas");
        EnsureRect(canvas);
        canvas.AddComponent<Canvas>();
        GameObject& go = scene.CreateGameObject("Button", &canvas.transform);
        RectTransform& r = EnsureRect(go);
        r.anchorMin = r.anchorMax = {0.5f, 0.25f};  // centred on (360, 320)
        r.sizeDelta = {200.0f, 100.0f};
        go.AddComponent<Image>();
        int clicks = 0;
        go.AddComponent<Button>().onClick.Add([&] { ++clicks; });

        // One tap on the button, one beside it.
        app.GetInput().Play(
            InputScript().Press(0.05f, {0.5f, 0.25f}).Release(0.1f).Press(0.2f, {0.1f, 0.9f}).Release(0.25f));
        RenderStats::Last() = {};
        EXPECT_EQ(app.RunHeadless(), 0);
        EXPECT_EQ(clicks, 1);
        if (drawCounts) {
            EXPECT_GT(RenderStats::Last().sceneBatches, 0) << "the null renderer walked the scene";
            EXPECT_GT(RenderStats::Last().uiBatches, 0) << "the null renderer filled the UI batch";
        } else {
            EXPECT_EQ(RenderStats::Last().drawCalls, 0) << "nothing was batched for nobody to see";
        }
        EXPECT_FALSE(app.GetEngine().IsRendering()) << "the loop leaves rendering as it found it";
    }
}

}  // namespace
}  // namespace engine
