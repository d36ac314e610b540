/*
 * Hands the command line to RunProgram and returns its exit code.
 */
#include "app/program_start.h"

int main(int argc, char** argv) { return didur::RunProgram(argc, argv); }
