/*
 * Hands the command line to taviruneMain and returns its result as exit status.
 */
#include "shell/program.h"

int main(int argc, char** argv) { return tavi::taviruneMain(argc, argv); }
