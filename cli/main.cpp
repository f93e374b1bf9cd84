// orlenza-cli: the window's calculation on the command line, with the mode check, bands, the can
// finder and sweeps, all from its arguments; what takes more, it hands over to orlenza-simulate.
#include "run.h"
#include "simulation.h"

#include <cstdio>

int main(int argc, char **argv)
{
    cli::holdClosedStandardStreams();
    return cli::run(argc, argv, stdout, stderr, cli::handOverToSimulator);
}
