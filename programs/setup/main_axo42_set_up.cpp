// axo42_set_up: reads the state of an AXO42 logger and starts or stops its recording.
#include "programs/setup/uCompactProgram.h"

int main(int argc, char** argv)
{
    return axo::RunProgram(axo::setup::CompactSetUpStart(axo::setup::TCompactFamily::Axo42), argc, argv);
}
