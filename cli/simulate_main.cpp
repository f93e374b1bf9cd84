// orlenza-simulate: orlenza-cli's command line with the field solver, the dish and the plot linked
// in, which orlenza-cli becomes for --simulate, --tune, --trim and --pattern.
#include "run.h"
#include "simulation.h"

#include <cstdio>

int main(int argc, char **argv)
{
    cli::holdClosedStandardStreams();
    return cli::run(argc, argv, stdout, stderr, cli::answerInFull);
}
