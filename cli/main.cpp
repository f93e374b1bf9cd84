// orlenza-cli: the window's calculation on the command line, with the mode check, bands, the can
// finder and sweeps, all from its arguments, and a pattern's file on a dish; a simulation, a
// tuning and a trim it hands over to orlenza-simulate.
#include "run.h"
#include "simulation.h"

#include <cstdio>

int main(int argc, char **argv)
{
    cli::prepareStandardStreams();
    return cli::run(argc, argv, stdout, stderr, cli::answerOrHandOver);
}
