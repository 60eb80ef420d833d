// The converter's texts; it has no language switch, so they are the built-in German ones.
#pragma once

namespace axo::awd::text {

inline constexpr const char* CaptionPrefix = "AXO ";
inline constexpr const char* CaptionName = "Awd ";
inline constexpr const char* V = "V";
inline constexpr const char* ApplicationTitle = "Awd ";

inline constexpr const char* Add = "Hinzufügen";
inline constexpr const char* Delete = "Löschen";
inline constexpr const char* DeleteAll = "Alle löschen";
inline constexpr const char* Start = "&Start";
inline constexpr const char* Exit = "Be&enden";
inline constexpr const char* Channel = "Kanal";
inline constexpr const char* Limit = "Limit";
inline constexpr const char* Gain = "Gain";

// %s stands for the file name or the count.
inline constexpr const char* SameFile = "FEHLER: Eingabe- und Ausgabedatei müssen verschieden sein !";
inline constexpr const char* InputError = "FEHLER: Eingabedatei \"%s\" kann nicht geöffnet werden";
inline constexpr const char* OutputError = "FEHLER: Ausgabedatei \"%s\" kann nicht geöffnet werden !";
inline constexpr const char* BlockRead = "Block \"%s\" gelesen ..";
inline constexpr const char* Converted = "\"%s\" Messwerte konvertiert.";
inline constexpr const char* Cancelled = "Abbruch..";
inline constexpr const char* Failed = "FEHLER !";

}  // namespace axo::awd::text
