// The `main` of the assert::main library: runs every registered check (registry.h).
#include "harness/main.h"

int main(int argc, char** argv) { return harness::Main(argc, argv); }
