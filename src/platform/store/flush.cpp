#include "platform/store/flush.h"

namespace fb {

void flushStoreFile(const std::string&) {}

} // namespace fb
