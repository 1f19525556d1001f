/*
 * Turns the current scene into batches once a frame, then hands them to a subclass's Submit or
 * only counts them. Render rebuilds the queue and the overlay first, so Submit and Count both read
 * finished data. Count leaves its figures in the shared RenderStats::Last().
 */
#include "engine/render/SceneRenderer.h"

#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

namespace engine {

void SceneRenderer::SetViewport(int width, int height) {
    _width = std::max(width, 1);
    _height = std::max(height, 1);
}

void SceneRenderer::DefaultView(Vector3& position, Quaternion& rotation, float& orthographicSize) {
    rotation = math::Euler(50.0f, 0.0f, 0.0f);
    // Backs off 30 units against the view direction, which puts the origin at mid-screen.
    position = Vector3(0.0f) - (rotation * math::Forward) * 30.0f;
    orthographicSize = 9.0f;
}

void SceneRenderer::Render() {
    Scene* scene = Scene::Current();
    // With no current scene the queue, the overlay and the figures keep their previous contents.
    if (!scene) return;
    _queue.Build(*scene);
    _overlay.Clear();
    for (auto& fill : overlays) fill(_overlay);
    if (drawFrames)
        Submit(Camera::Main());
    else
        Count();
}

void NullRenderer::Submit(const Camera*) {
    Count();
}

void SceneRenderer::Count() {
    RenderStats& s = RenderStats::Last();
    s.sceneBatches = static_cast<int>(_queue.Batches().size());
    s.shadowBatches = _queue.ShadowBatchCount();
    s.uiBatches = static_cast<int>(_overlay.commands.size());
    s.silhouetteBatches = _queue.SilhouetteBatchCount();
    s.instances = static_cast<int>(_queue.Instances().size());
    s.drawCalls = s.sceneBatches + s.shadowBatches + s.uiBatches + s.silhouetteBatches;
}

}  // namespace engine
