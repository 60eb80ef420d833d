// Colours as the suite keeps them (0x00BBGGRR integers in settings, templates and records) and their
// one conversion to Qt.
#pragma once

#include <cstdint>

class QColor;

namespace axo {

using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clWhite = 0xFFFFFF;

// The high byte (system-colour flags) is ignored.
QColor ColorToQColor(TColor color);
TColor QColorToColor(const QColor& color);

}  // namespace axo
