// axo2awd: converts data files into AWD text files, from its window or from a shell.
#include "programs/tools/axo2awd/uAwdProgram.h"

int main(int argc, char** argv)
{
    return axo::RunProgram(axo::awd::Axo2AwdStart(), argc, argv);
}
