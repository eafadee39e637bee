// Checked lookups into the lists a nature scene gives its toys: an index outside the list (a short or empty
// list the scene was built with) finds nothing, and the step that needed it is left undone.
#pragma once
#include "platform/core/handle.h"

#include <string>
#include <vector>

namespace fb::nature {

template <class T> T* at(const std::vector<Ref<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get() : nullptr;
}

template <class T> const T* at(const std::vector<T>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? &list[static_cast<size_t>(i)] : nullptr;
}

} // namespace fb::nature
