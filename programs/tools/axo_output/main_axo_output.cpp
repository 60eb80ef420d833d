// axo_output: holds the place of the output manager and shows how it was started.
#include "common/uWinTools1V4.h"
#include "programs/tools/axo_output/uMain.h"

int main(int argc, char** argv)
{
    return axo::output::AxoOutputProgram(argc, argv);
}
