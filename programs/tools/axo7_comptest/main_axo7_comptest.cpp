// axo7_comptest: reads, checks and writes the settings of the five modules of an AXO7 valve tester.
#include "programs/tools/axo7_comptest/uComptestProgram.h"

int main(int argc, char** argv)
{
    return axo::RunProgram(axo::comptest::Axo7ComptestStart(), argc, argv);
}
