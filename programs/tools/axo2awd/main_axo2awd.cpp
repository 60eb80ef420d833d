// axo2awd: converts data files into AWD text files, from its window or from a shell.
#include "common/uWinTools1V4.h"
#include "programs/tools/axo2awd/uAwdProgram.h"

int main(int argc, char** argv)
{
    return axo::awd::Axo2AwdProgram(argc, argv);
}
