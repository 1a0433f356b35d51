// Hands the argument vector to the front end; everything else lives in the library.
#include "cli/front_end.h"

int main(int argc, char** argv) { return runFrontEnd(argc, argv); }
