#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> all;
    return all;
}
}  // namespace

MeshRenderer::MeshRenderer() : _registryIndex(Registry().size()) { Registry().push_back(this); }

MeshRenderer::MeshRenderer(MeshRef meshRef, MaterialRef material) : MeshRenderer() {
    mesh = std::move(meshRef);
    SetMaterial(std::move(material));
}

MeshRenderer::~MeshRenderer() {
    auto& all = Registry();
    MeshRenderer* last = all.back();
    all[_registryIndex] = last;
    last->_registryIndex = _registryIndex;
    all.pop_back();
}

const std::vector<MeshRenderer*>& MeshRenderer::All() { return Registry(); }

}  // namespace engine
