/*
 * Hands over to installerProgram and returns its result as the exit status.
 */
#include "installer/installer_program.h"

int main() { return tavi::installerProgram(); }
