#include "app/runner/Program.h"

// The program without a window, for machines that build no desktop client.
int main(int argc, char** argv) { return ih::run_program(argc, argv); }
