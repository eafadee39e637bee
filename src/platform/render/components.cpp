/*
 * Lets a renderer edit its material without changing one shared with others, and stores
 * blend-shape weights in a list that grows on write and reads as zero past its end.
 */
#include "platform/render/components.h"

namespace fb {

Material& Renderer::ownMaterial() {
    if (!material)
        material = std::make_shared<Material>();
    else if (material.use_count() > 1)
        material = std::make_shared<Material>(*material);
    return *material;
}

void SkinnedMeshRenderer::setBlendShapeWeight(int index, float weight) {
    if (index < 0 || index > 255) return;
    // Writing index 3 to an empty list makes four weights, the first three zero.
    if (static_cast<size_t>(index) >= blendWeights.size()) blendWeights.resize(index + 1, 0.0f);
    blendWeights[index] = weight;
}

float SkinnedMeshRenderer::getBlendShapeWeight(int index) const {
    return index >= 0 && static_cast<size_t>(index) < blendWeights.size() ? blendWeights[index] : 0.0f;
}

} // namespace fb
