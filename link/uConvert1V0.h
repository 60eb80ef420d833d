// Byte packing of device answers: wire order, first argument most significant.
#pragma once

#include <cstdint>
#include <string>

namespace axo {

uint16_t BytesToWord(uint8_t hi, uint8_t lo);
uint32_t BytesToLong(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4);
float BytesToSingle(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4);
// Three-byte single of the calibration values: the lowest mantissa byte is 0.
float BytesToSingle3(uint8_t b1, uint8_t b2, uint8_t b3);
// The three high bytes of x; the lowest mantissa byte is dropped without rounding.
void SingleToBytes3(float x, uint8_t& b1, uint8_t& b2, uint8_t& b3);
void WordToBytes(uint16_t w, uint8_t& hi, uint8_t& lo);
// x in the pattern "0.0000E+00": four decimals, signed exponent of at least two digits.
std::string FormatExp(double x);

}  // namespace axo
