// The program-wide settings values with their defaults, one record per registry section. They
// are loaded once at start (common/uAxoReg1V0.h) and read and changed directly by the windows.
// Which values each section holds, and which programs read and write them, is listed in
// common/uSettingsCatalog.h.
#pragma once

#include <array>
#include <string>

namespace axo {

// The main key (the base key itself).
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

// "\Prototype" (read only).
struct TRegPrototype {
    int VersionPC = -1;
    std::string SetupExe;
    std::string ReaderExe;
    std::string OnlineExe;
    std::string FormatExe;
};

// The read-out section ("\reader", older generation "\axo7_reader.exe").
struct TRegReader {
    bool Report = false;
    int FileMode = 1;
    int OutputMode = 2;
    bool MultipleAXO = false;
};

// The online section ("\online", older generation "\axo7_online.exe").
struct TRegOnline {
    int Rate = 1000;
    bool Autostart = false;
    bool ShowServerError = false;
    int Port = 0;
    bool ScreenFull = true;
    int ScreenWidth = -1;
    int ScreenHeight = -1;
};

inline constexpr int kSetupLimitRows = 15;

// The set-up sections "\axo510b_set_up.exe", "\axo880_set_up.exe" and "\axo885_set_up.exe"
// (the last two store only the extended limit modes).
struct TRegSetup {
    std::array<int, 6> Rec{1, 1, 1, 1, 1, 1};  // Rec0 .. Rec5
    bool Peak1 = false;
    int RecRate1 = 1;
    int RecRate2 = 1;
    int RecMode = 0;
    bool RecStop = false;
    bool RecLED = true;
    bool RecMem = false;
    bool RecLevelH = false;
    double RecStartTime = 0;  // date-times
    double RecStopTime = 0;
    bool RecLimit = false;  // kept by SetDefaultSettings
    std::array<int, kSetupLimitRows> Limit_RL_STD{};
    std::array<int, kSetupLimitRows> Limit_RL_EXT{};
    std::array<int, kSetupLimitRows> Limit_AL_STD{};
    std::array<int, kSetupLimitRows> Limit_AL_EXT{};
    std::array<float, kSetupLimitRows> Limit_Value{};
    std::array<float, kSetupLimitRows> Limit_ValueH{};
};

// "\axo2awd.exe".
struct TRegAwd {
    int Select = 1;
    double Limit = 10.0;
    double Gain = 1.0;
};

// Sections of programs outside this suite, loaded and saved only under their own keys or "axo.exe".
struct TRegViewer {  // "\axo_viewer.exe"
    bool Extended = false;
    std::array<std::string, 10> File;
    bool ScreenFull = true;
    int ScreenWidth = -1;
    int ScreenHeight = -1;
};

struct TRegCsv {     // "\axo2csv.exe"
    int Format = 0;  // kept by SetDefaultSettings
};

struct TRegResample {               // "\axo_resample.exe"
    double Period = 1.0 / 86400.0;  // one second as a date-time
    bool Empty = true;
};

struct TRegQrtSetup {  // "\axoQRT_set_up.exe"
    int Type = 0;
    std::array<bool, 6> RecCH{true, true, true, true, true, true};  // RecCH1 .. RecCH6
    int MeasRate = 0;
    int RecRate = 0;
    bool RecLED = true;
    int Mode = 0;
    int MeasRate2 = 1;
    bool RecLED2 = true;
    int MeasRateHr = 0;
    int MeasRateMin = 0;
    int MeasRateSec = 1;
};

inline constexpr int kSetup535LimitRows = 16;

struct TRegSetup535 {                       // "\axo535_set_up.exe"
    std::array<int, 5> Rec{1, 1, 1, 1, 1};  // Rec0 .. Rec4
    int Rec4b = 0;                          // newer generation only
    int Rec4c = 0;                          // newer generation only
    int Rec5 = 0;
    int RecRate1 = 1;
    int RecMode = 0;
    bool RecStop = false;
    bool RecLED = true;
    bool RecMem = false;
    bool RecLevelH = false;
    double RecStartTime = 0;
    double RecStopTime = 0;
    bool RecLimit = false;
    std::array<int, kSetup535LimitRows> Limit_RL{};
    std::array<int, kSetup535LimitRows> Limit_AL{};
    std::array<float, kSetup535LimitRows> Limit_Value{};
    std::array<float, kSetup535LimitRows> Limit_ValueH{};
};

struct TRegOnline960 {  // "\axo960_online.exe"
    int Rate = 1000;
    bool BackupFile = false;
    bool ScreenFull = true;
    int ScreenWidth = -1;
    int ScreenHeight = -1;
};

TRegMain& RegMain();
TRegPrototype& RegPrototype();
TRegReader& RegReader();
TRegOnline& RegOnline();
TRegSetup& RegSetup();     // "\axo510b_set_up.exe"
TRegSetup& RegSetup880();  // "\axo880_set_up.exe"
TRegSetup& RegSetup885();  // "\axo885_set_up.exe"
TRegAwd& RegAwd();
TRegViewer& RegViewer();
TRegCsv& RegCsv();
TRegResample& RegResample();
TRegQrtSetup& RegQrtSetup();
TRegSetup535& RegSetup535();
TRegOnline960& RegOnline960();

// Every record back to its state at program start, including the values SetDefaultSettings keeps.
void RestoreStartSettings();

// True while "intern" equals the internal access code of the build (always false without one).
bool InternalMode();

}  // namespace axo
