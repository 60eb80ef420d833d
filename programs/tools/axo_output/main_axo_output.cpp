// axo_output: holds the place of the output manager and shows how it was started.
#include "programs/tools/axo_output/uMain.h"

int main(int argc, char** argv)
{
    return axo::RunProgram(axo::output::AxoOutputStart(), argc, argv);
}
