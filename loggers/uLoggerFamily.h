// What a logger family offers to the code that serves all three families (page parse, read-out,
// set-up jobs): its record's fields and the conversions found beside the record's type. The module
// check and the program-wide list belong to the family's namespace, so the programs' options for a
// family name them.
#pragma once

#include "loggers/uLoggerCommon.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <string>

namespace axo {

// Identity, clock, recording set-up, status and timers, under the same names in every family's record.
template <class T>
concept LoggerRecordFields =
    std::same_as<decltype(T::DeviceClass), uint16_t> && std::same_as<decltype(T::FirmwareVersion), uint16_t> &&
    std::same_as<decltype(T::Structure), uint16_t> && std::same_as<decltype(T::SerialNumber), uint32_t> &&
    std::same_as<decltype(T::MemoryState), uint8_t> && std::same_as<decltype(T::ClockValid), bool> &&
    std::same_as<decltype(T::ClockOffset), int32_t> && std::same_as<decltype(T::StartTime), double> &&
    std::same_as<decltype(T::StopTime), double> && std::same_as<decltype(T::StartMode), uint8_t> &&
    std::same_as<decltype(T::StopMode), uint8_t> && std::same_as<decltype(T::Status), uint8_t> &&
    std::same_as<decltype(T::Options), uint8_t> && std::same_as<decltype(T::ActualPage), uint16_t> &&
    std::same_as<decltype(T::LimitPage), uint16_t> && std::same_as<decltype(T::GroupTimer), std::array<uint8_t, 16>> &&
    std::same_as<decltype(T::TimerInterval), std::array<uint32_t, 8>> &&
    std::same_as<decltype(T::LoggerName), std::string>;

// A family's logger record, all zero when new, and the conversions of its channels' words.
template <class T>
concept LoggerRecord = std::default_initializable<T> && LoggerRecordFields<T> &&
    requires(const T& rec, int channel, float value, int16_t raw)
{
    {
        ChannelName(rec, channel)
        } -> std::same_as<std::string>;
    {
        ChannelUnit(rec, channel)
        } -> std::same_as<std::string>;
    // The plausibility test: NaN never; "CheckRange" off always.
    {
        InRange(rec, channel, value)
        } -> std::same_as<bool>;
    // Configuration words such as limits, and back for the writes to the logger.
    {
        RawToPhys(rec, channel, raw)
        } -> std::same_as<float>;
    {
        PhysToRaw(rec, channel, value)
        } -> std::same_as<int16_t>;
    // The latest raw word of the channel as a physical value.
    {
        ChannelValue(rec, channel)
        } -> std::same_as<float>;
    {
        FormatValue(rec, channel, value)
        } -> std::same_as<std::string>;
    // Start and stop by control input.
    {
        HasRecordInput(rec)
        } -> std::same_as<bool>;
};

// The AXO40 and AXO42: the shared block as base, sample words of their own and the presence read.
template <class T>
concept Axo4xRecord = LoggerRecord<T> && std::derived_from<T, TLoggerCommon> &&
    requires(const T& rec, T& target, int type, int16_t word, const std::array<uint8_t, 5>& answer)
{
    // Sample words of memory pages and live values.
    {
        DecodeRaw(rec, type, word)
        } -> std::same_as<float>;
    {
        ApplyPresence(target, answer, answer)
        } -> std::same_as<void>;
};

// A program's options for one family: the family's record as TAXO and its module check.
template <class F>
concept LoggerFamily = LoggerRecord<typename F::TAXO> && requires(uint16_t deviceClass, uint16_t structure)
{
    {
        F::IsKnownModule(deviceClass, structure)
        } -> std::same_as<bool>;
};

}  // namespace axo
