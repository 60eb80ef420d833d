// The texts of the internal set-up program's own windows and its text table: the shared set-up
// window texts, these, the device error texts and the platform's dialog texts (199 rows).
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
// Recording set-up page.
extern TTextRef Peak1kHz;
extern TTextRef ShockMeasurement;
extern TTextRef PeakPressure;
extern TTextRef PeakAdc;
// Values the logger's fields cannot hold.
extern TTextRef PressureRateUnmatched;
extern TTextRef AdjustValueRange;
extern TTextRef SerialNumberRange;
extern TTextRef BatteryCapacityRange;
}  // namespace text

// The 28 rows of the dialogs' texts, in table order.
std::span<const TLanguageRes> InternTextRows();
// The rows of the pages' texts that the table adds after the device error texts.
std::span<const TLanguageRes> InternPageTextRows();
const TLanguageTable& InternLanguageTable();

}  // namespace axo::intern
