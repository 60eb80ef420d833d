/*
 * Tests the date-time helpers against the process-wide format settings. Each case installs a short
 * date format, a long time format and a decimal separator, then checks the format
 * GetDateTimeFormat builds for a kind number and the text FormatDateTimeKind prints for a day
 * count. The fixture saves the settings before each test and restores them afterwards, so cases
 * may change them freely. The conversion test maps day counts to UTC QDateTime values and back,
 * with day 0 at 30.12.1899, and an invalid QDateTime maps to NaN and back.
 */
#include "common/uAxoDateTime.h"
#include "common/uRegional.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace axo {
namespace {

class DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = FormatSettings(); }
    void TearDown() override { SetFormatSettings(saved_); }
    // Installs settings with only these three fields set and all others left at their defaults, so
    // GetDateTimeFormat sees just what the case gives.
    static void Use(const char* date, const char* time, const char* decimal)
    {
        TFormatSettings fs;
        fs.ShortDateFormat = date;
        fs.LongTimeFormat = time;
        fs.DecimalSeparator = decimal;
        SetFormatSettings(fs);
    }
    TFormatSettings saved_;
};

TEST_F(DateTimeTest, FormatKinds)
{
    struct Case {
        const char* date;
        const char* time;
        const char* decimal;
        int kind;
        const char* format;
    };
    // Kinds 1 and 3 append the decimal separator and zzz to the time format unless it already
    // holds a z, as the M/d/yy rows show; kinds 5 and 6 use a fixed HH:mm, and 7 and -1 give an
    // empty format.
    const Case cases[] = {
        {"dd.MM.yyyy", "hh:mm:ss", ",", 0, "dd.MM.yyyy hh:mm:ss"},
        {"dd.MM.yyyy", "hh:mm:ss", ",", 1, "dd.MM.yyyy hh:mm:ss,zzz"},
        {"dd.MM.yyyy", "hh:mm:ss", ",", 2, "hh:mm:ss"},
        {"dd.MM.yyyy", "hh:mm:ss", ",", 3, "hh:mm:ss,zzz"},
        {"dd.MM.yyyy", "hh:mm:ss", ",", 4, "dd.MM.yyyy"},
        {"dd.MM.yyyy", "hh:mm:ss", ",", 5, "HH:mm"},
        {"dd.MM.yyyy", "hh:mm:ss", ",", 6, "dd.MM.yyyy HH:mm"},
        {"dd.MM.yyyy", "hh:mm:ss", ",", 7, ""},
        {"dd.MM.yyyy", "hh:mm:ss", ",", -1, ""},
        {"M/d/yy", "h:mm:ss.zzz AP", ".", 1, "M/d/yy h:mm:ss.zzz AP"},  // already has "z"
        {"M/d/yy", "h:mm:ss.zzz AP", ".", 3, "h:mm:ss.zzz AP"},
        {"yyyy-MM-dd", "HH:mm:ss", ".", 1, "yyyy-MM-dd HH:mm:ss.zzz"},
    };
    for (const Case& c : cases) {
        Use(c.date, c.time, c.decimal);
        EXPECT_EQ(GetDateTimeFormat(c.kind), c.format) << c.time << " kind " << c.kind;
    }
}

TEST_F(DateTimeTest, FormatDateTimeKindWithoutTimeZones)
{
    Use("dd.MM.yyyy", "HH:mm:ss", ",");
    // 2024-03-31 02:30:15.250 lies in the hour a summer-time switch skips; no zone may shift it.
    const double value = QDateTimeToDateTime(QDateTime(QDate(2024, 3, 31), QTime(2, 30, 15, 250), Qt::UTC));
    struct Case {
        int kind;
        double value;
        const char* text;
    };
    // For -1.25, the whole part steps back one day and the fraction still adds six hours, giving
    // 29.12.1899 06:00 rather than 28.12 18:00; NaN, 1e300 and an unknown kind each give empty
    // text.
    const Case cases[] = {
        {0, value, "31.03.2024 02:30:15"},
        {1, value, "31.03.2024 02:30:15,250"},
        {3, value, "02:30:15,250"},
        {6, value, "31.03.2024 02:30"},
        {0, 10.0, "09.01.1900 00:00:00"},
        {0, 0.0, "30.12.1899 00:00:00"},
        {0, -1.25, "29.12.1899 06:00:00"},
        {1, 0.99999999999, "31.12.1899 00:00:00,000"},  // rounds to the millisecond
        {0, std::nan(""), ""},
        {0, 1e300, ""},
        {9, value, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTimeKind(c.kind, c.value), c.text) << c.value;
}

TEST(DateTimeConversionTest, RoundTrip)
{
    struct Case {
        QDateTime dt;
        double days;
    };
    const Case cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC), 0.0},
        {QDateTime(QDate(1900, 1, 9), QTime(12, 0), Qt::UTC), 10.5},
        {QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC), 36526.0},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC), -1.25},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(QDateTimeToDateTime(c.dt), c.days) << c.days;
        EXPECT_EQ(DateTimeToQDateTime(c.days), c.dt) << c.days;
    }
    EXPECT_FALSE(DateTimeToQDateTime(std::nan("")).isValid());
    EXPECT_TRUE(std::isnan(QDateTimeToDateTime(QDateTime())));
}

}  // namespace
}  // namespace axo
