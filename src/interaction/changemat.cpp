/*
 * Reapplies `mat` on enabling; without a material or skinned mesh nothing changes.
 */
#include "interaction/changemat.h"

namespace fb {

void changemat::onEnable() {
    if (!mat) return;
    if (auto* mesh = object()->get<SkinnedMeshRenderer>()) mesh->material = mat;
}

} // namespace fb
