// The `main` of the harness_main library: runs every registered check (registry.h).
#include "harness/main.h"

int main(int argc, char** argv) { return harness::Main(argc, argv); }
