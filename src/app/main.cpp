#include "app/core/Program.h"

int main(int argc, char** argv) { return ih::run_program(argc, argv); }
