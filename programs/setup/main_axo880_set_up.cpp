// axo880_set_up: reads, edits and writes the configuration of an AXO880 logger.
#include "programs/setup/uAxo880SetupProgram.h"

int main(int argc, char** argv)
{
    return axo::RunProgram(axo::setup::Axo880SetupStart(), argc, argv);
}
