// axo7_ventrio: reads and writes the file number and calibration dates of a Ventrio device.
#include "programs/tools/axo7_ventrio/uVentrioProgram.h"

int main(int argc, char** argv)
{
    return axo::RunProgram(axo::ventrio::Axo7VentrioStart(), argc, argv);
}
