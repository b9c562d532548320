/*
 * Runs the program and returns its result as exit status.
 */
#include "host/program.h"

int main(int argc, char** argv)
{
    return pelorin::runProgram(argc, argv);
}
