// axo40_online: shows the live values of AXO40 loggers.
#include "programs/online/uOnlineProgram.h"

int main(int argc, char** argv)
{
    return axo::RunProgram(axo::online::OnlineStart(axo::online::TOnlineFamily::Axo40), argc, argv);
}
