// The texts of the valve-tester tool: built in, always German.
#pragma once

namespace axo::comptest::text {

// The title ends in a space because FormCreate appends "V" and the version directly after it;
// between jobs it is also the application name.
inline constexpr const char* Title = "AXO7 Comptest ";
inline constexpr const char* Read = "&Lesen";
inline constexpr const char* Write = "&Schreiben";
// Cancel and Exit share the stop button, and btnStopClick tells a running job from a close by
// comparing the button's text with Cancel.
inline constexpr const char* Cancel = "&Abbrechen";
inline constexpr const char* Exit = "Be&enden";
inline constexpr const char* BadInput = "Fehlerhafte Eingabe(n) !";
inline constexpr const char* RateVarious = "unterschiedlich";
inline constexpr const char* RateOnePerSecond = "1/s";
inline constexpr const char* Rising = "ansteigend";
inline constexpr const char* Falling = "abfallend";
inline constexpr const char* Below = "<";
inline constexpr const char* Above = ">";

}  // namespace axo::comptest::text
