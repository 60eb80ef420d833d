// axo880_online: shows the live values of AXO880 loggers.
#include "programs/online/uOnlineProgram.h"

int main(int argc, char** argv)
{
    return axo::RunProgram(axo::online::OnlineStart(axo::online::TOnlineFamily::Axo880), argc, argv);
}
