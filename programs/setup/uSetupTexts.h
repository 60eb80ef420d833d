// The window texts that the AXO880 set-up program and the internal set-up program share, and
// their rows of the three-language tables ("\n" in a row marks a line break).
#pragma once

#include "common/uLanguage1V2.h"

#include <span>

namespace axo::setup {

namespace text {
// Each name is declared extern so that both set-up programs reach one shared object. Callers hand
// a ref to L() or LoadLangString() to get its window text, as uAnalog.cpp does. The declarations
// from here to FileCannotBeCreated number 127, as many as the rows SetupTextRows is stated to
// return.
extern TTextRef FormatDone;
extern TTextRef ReadDone;
extern TTextRef WriteDone;
extern TTextRef StopDone;
extern TTextRef SettingsWritten;
extern TTextRef MemoryFormatted;
extern TTextRef InternalRead;
extern TTextRef InternalWritten;
extern TTextRef LimitsRead;
extern TTextRef Info;
extern TTextRef LoggerName;
extern TTextRef Calibration;
extern TTextRef DateAndInfo;
extern TTextRef HumidityTemperature;
extern TTextRef Adjustment;
extern TTextRef Point1;
extern TTextRef Target;
extern TTextRef Actual;
// The second point's labels (Point2, Target2, Actual2) are refs of their own rather than reuses of
// Point1, Target and Actual, so each keeps its own table row and can be worded apart.
extern TTextRef Point2;
extern TTextRef Target2;
extern TTextRef Actual2;
extern TTextRef HumidityItems;
extern TTextRef TemperatureItems;
extern TTextRef ChangeValues;
extern TTextRef WriteUserSettings;
extern TTextRef AlarmLimitItems;
extern TTextRef RecordLimitItems;
extern TTextRef FormatMemory;
extern TTextRef FormatWarning;
extern TTextRef Format;
extern TTextRef UserSettings;
extern TTextRef AnalogInputs;
extern TTextRef ZeroPoint;
extern TTextRef Gain;
// Unit and Unit2 are separate refs with separate rows, so rewording one leaves the other's window
// text unchanged.
extern TTextRef Unit;
extern TTextRef DisplayFormat;
extern TTextRef StartUpTime;
extern TTextRef AccelerationSensor;
extern TTextRef MeasuringRange;
extern TTextRef FactorySetting;
extern TTextRef Adjust;
extern TTextRef RingBuffer;
extern TTextRef Marker;
extern TTextRef AcknowledgeAlarm;
extern TTextRef ReadBasicSettings;
extern TTextRef WriteBasicSettings;
extern TTextRef StopRecord;
extern TTextRef LimitsPage;
extern TTextRef ReadLimits;
extern TTextRef Channel;
extern TTextRef RecordLimit;
extern TTextRef AlarmLimit;
extern TTextRef Limit;
extern TTextRef LimitL1;
extern TTextRef LimitL2;
extern TTextRef Unit2;
extern TTextRef LimitSignItems;
extern TTextRef NotAvailable;
extern TTextRef Hours;
extern TTextRef Minutes;
extern TTextRef Seconds;
extern TTextRef RecordControl;
extern TTextRef LimitsActive;
extern TTextRef ShockAssistant;
extern TTextRef StartImmediately;
extern TTextRef StartAt;
extern TTextRef StopAt;
extern TTextRef StartStopButton;
extern TTextRef OnlyStart;
extern TTextRef StartStopInput;
extern TTextRef LevelItems;
extern TTextRef RecordOptions;
extern TTextRef BlueLed;
extern TTextRef FreeMemory;
extern TTextRef Days;
extern TTextRef TimeDiff;
extern TTextRef Read;
extern TTextRef Online;
extern TTextRef BasicSettings;
extern TTextRef Off;
extern TTextRef On;
extern TTextRef Sensors;
extern TTextRef LimitsLabel;
extern TTextRef ForecastButton;
extern TTextRef MainRate;
extern TTextRef T1;
extern TTextRef T1Eq;
extern TTextRef T2;
extern TTextRef T2Eq;
extern TTextRef RateInvalid;
extern TTextRef RateT2NotAvailable;
extern TTextRef StartTimeInvalid;
extern TTextRef StopTimeInvalid;
extern TTextRef NoSensor;
extern TTextRef General;
extern TTextRef Type;
// The four-input analog dialog of the internal set-up program uses Name for its name-row label
// (Label5), so a change here shows there as well.
extern TTextRef Name;
extern TTextRef Port;
extern TTextRef Exit;
extern TTextRef Freeze;
extern TTextRef FreezeHint;
extern TTextRef InfoGroup;
extern TTextRef SN;
extern TTextRef Version;
extern TTextRef State;
extern TTextRef Reading;
extern TTextRef Starting;
extern TTextRef Stopping;
extern TTextRef FormatQuestion;
extern TTextRef Formatting;
extern TTextRef Writing;
extern TTextRef Cancelled;
extern TTextRef InvalidAnswer;
extern TTextRef RecordStarts;
extern TTextRef At;
extern TTextRef ByPushButton;
extern TTextRef ByControlInput;
extern TTextRef RecordActive;
extern TTextRef Inactive;
extern TTextRef DemoMode;
extern TTextRef DemoRefused;
extern TTextRef ForecastCaption;
extern TTextRef MemoryLasts;
extern TTextRef BatteryCapacity;
extern TTextRef BatteryLasts;
extern TTextRef ForecastNote;
// A text added to this list also needs a row among those SetupTextRows returns, and the count
// stated there grows with it.
extern TTextRef FileCannotBeCreated;
}  // namespace text

// The 127 shared window-text rows, in table order.
std::span<const TLanguageRes> SetupTextRows();

}  // namespace axo::setup
