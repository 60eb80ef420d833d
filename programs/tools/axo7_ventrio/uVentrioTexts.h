// The texts of the Ventrio tool and its two-language table (German, English).
#pragma once

#include "common/uLanguage1V1.h"

#include <span>

namespace axo::ventrio {

namespace text {
extern TTextRef Exit;
extern TTextRef Read;
extern TTextRef Write;
extern TTextRef SerialPort;
extern TTextRef FileNumber;
extern TTextRef LastCalibrated;
extern TTextRef FlowMeasurement;
extern TTextRef AirQualityTest;
extern TTextRef Reading;
extern TTextRef Writing;
extern TTextRef Done;
extern TTextRef Aborted;
extern TTextRef BadFileNumber;
}  // namespace text

// The rows in table order.
std::span<const lang1v1::TLanguageRes> VentrioTextRows();
// Switches the table's texts by the language setting; returns the language (0 German, 1 English).
int ApplyVentrioLanguage(int setting);

}  // namespace axo::ventrio
