// axo42_set_intern: the maker's internal set-up program for AXO42 loggers.
#include "programs/setup_intern/uInternProgram.h"

int main(int argc, char** argv)
{
    return axo::RunProgram(axo::intern::Axo42SetInternStart(), argc, argv);
}
