/*
 * Hands the command line to runMain and exits with its result.
 */
#include "app/runner.h"

int main(int argc, char** argv) {
    return fb::runMain(argc, argv);
}
