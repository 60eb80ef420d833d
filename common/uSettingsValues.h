// Program-wide settings values of the main key (loaded by the settings store at start).
#pragma once

#include <string>

namespace axo {

struct TRegMain {
    int ComportSearch = 2;
    int ComportDevice = 0;
    std::string Comport = "COM1";
    std::string FileDir;
    std::string TemplateFile;
    bool ShowTools = false;
    int Language = -1;
    bool MultipleInstances = false;
    int Test = 0;
    int intern = 0;
    bool CheckRange = true;
    std::string ValReportFirma = "Axotron";
    // Never stored.
    std::string DataFileExt = ".axo";
    std::string TemplateExt = ".axs";
};

TRegMain& RegMain();

// True while "intern" equals the internal access code of the build (always false without one).
bool InternalMode();

}  // namespace axo
