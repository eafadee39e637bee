// The game binary's entry: the window, the headless runner, the scene list and the benchmark mode.
#pragma once

namespace fb {
int runMain(int argc, char** argv);
}
