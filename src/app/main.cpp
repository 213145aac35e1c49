/*
 * Hands the arguments unchanged to the start-up, whose result is the exit code.
 */
#include "app/start_up.h"

int main(int argc, char** argv) { return hexnote::start_up(argc, argv); }
