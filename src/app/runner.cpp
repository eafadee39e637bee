#include "app/runner.h"

namespace fb {
int runMain(int, char**) { return 0; }
} // namespace fb
