// orlenza-simulate: orlenza-cli's command line with the field solver and the plot linked in, which
// orlenza-cli becomes for --simulate, --tune and --trim.
#include "run.h"
#include "simulation.h"

#include <cstdio>

int main(int argc, char **argv)
{
    cli::prepareStandardStreams();
    return cli::run(argc, argv, stdout, stderr, cli::answerInFull);
}
