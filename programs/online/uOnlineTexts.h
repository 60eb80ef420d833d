// The texts of the online viewers and their three-language table (window texts, device error
// texts, the file types and the platform's dialog texts).
#pragma once

#include "common/uLanguage1V2.h"

#include <span>

namespace axo::online {

namespace text {
extern TTextRef RefreshRate;
extern TTextRef TimeWindow;
extern TTextRef Automatic;
extern TTextRef Manual;
extern TTextRef Monitor;
extern TTextRef SelectFont;
extern TTextRef RecordStatus;
extern TTextRef Inactive;
extern TTextRef InPreparation;
extern TTextRef Active;
extern TTextRef Start;
extern TTextRef Stop;
extern TTextRef StartTimeColon;
extern TTextRef File;
extern TTextRef UseTemplate;
extern TTextRef SaveAsTemplate;
extern TTextRef SaveAs;
extern TTextRef View;
extern TTextRef Graph;
extern TTextRef Clear;
extern TTextRef Properties;
extern TTextRef GridLine;
extern TTextRef Left;
extern TTextRef Right;
extern TTextRef Legend;
extern TTextRef StartTime;
extern TTextRef Axis;
extern TTextRef Colour;
extern TTextRef LineWidth;
extern TTextRef Select;
extern TTextRef Number;
extern TTextRef Port;
extern TTextRef Search;
extern TTextRef SelectAll;
extern TTextRef SelectNone;
extern TTextRef Next;
extern TTextRef Exit;
extern TTextRef Back;
extern TTextRef Continue;
extern TTextRef V;
extern TTextRef TimeAxisX;
extern TTextRef LeftYAxis;
extern TTextRef RightYAxis;
extern TTextRef Minimum;
extern TTextRef Maximum;
extern TTextRef AxisAutomatic;
extern TTextRef Increment;
extern TTextRef Format;
extern TTextRef Modul;
extern TTextRef Sensor;
extern TTextRef Name;
extern TTextRef Unit;
// The viewer's own texts beyond the table (Save page, template and save errors).
extern TTextRef Cancel;
extern TTextRef TemplateNotRead;
// %s: the file's name, then the system's reason.
extern TTextRef FileNotWritten;
// The port search of a start-up scan found no logger of the family.
extern TTextRef NoLoggerFound;
}  // namespace text

// The 53 window texts, in table order.
std::span<const TLanguageRes> WindowTextRows();
// The program's whole table (91 rows).
const TLanguageTable& OnlineLanguageTable();
// The viewer's own texts that the table does not carry, in three languages.
std::span<const TLanguageRes> OwnTextRows();
// Switches the table and the viewer's own texts to the language of the setting; returns it.
int ApplyOnlineLanguage(int setting);

}  // namespace axo::online
