// orlenza-cli: the window's calculation on the command line, with the mode check, bands, the can
// finder and sweeps. It reads no file: everything comes from its arguments.
#include "run.h"
#include "simulation.h"

#include <cstdio>

int main(int argc, char **argv)
{
    cli::holdClosedStandardStreams();
    return cli::run(argc, argv, stdout, stderr, cli::handOverToSimulator);
}
