// The texts of the internal set-up program's own windows and its text table: the shared set-up
// window texts, these, the device error texts and the platform's dialog texts (191 rows).
#pragma once

#include "common/uLanguage1V2.h"

#include <span>

namespace axo::intern {

namespace text {
// Acceleration calibration.
extern TTextRef CalCaption;
extern TTextRef Measure;
extern TTextRef CalValuesOk;
extern TTextRef CalValuesNotCalculable;
extern TTextRef RangeLow;
extern TTextRef RangeHigh;
extern TTextRef PlusOneG;
extern TTextRef MinusOneG;
// Shock threshold.
extern TTextRef ShockCaption;
extern TTextRef ShockMemo;
extern TTextRef ShockThreshold;
// Axis help.
extern TTextRef AxisCaption;
extern TTextRef AxisOk;
// Analog inputs.
extern TTextRef AnalogCaption;
extern TTextRef LowPoint;
extern TTextRef LowTarget;
extern TTextRef LowAdc;
extern TTextRef HighPoint;
extern TTextRef HighTarget;
extern TTextRef HighAdc;
extern TTextRef AnalogMeasure;
extern TTextRef TargetUnit;
extern TTextRef TargetFormat;
extern TTextRef AnalogOffset;
extern TTextRef AnalogGain;
extern TTextRef Calculate13;
extern TTextRef Calculate24;
extern TTextRef CalculationError;
}  // namespace text

// The 28 rows of the texts above, in table order.
std::span<const TLanguageRes> InternTextRows();
const TLanguageTable& InternLanguageTable();

}  // namespace axo::intern
