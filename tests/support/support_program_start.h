// The end of a test that ran a program's window: the state the program module keeps as it was at
// program start, for the next test.
#pragma once

#include "common/uSettingsValues.h"
#include "common/uWinTools1V4.h"
#include "link/uAxoPortList.h"
#include "platform/uDeviceMap.h"

namespace axo::test {

// The device map's folders, the command line, the port search and the settings as a program finds them.
inline void RestoreProgramStart()
{
    SetTtyFolders({}, {});
    SetCmdLineArgs({});
    ResetPortSearch();
    RestoreStartSettings();
}

}  // namespace axo::test
