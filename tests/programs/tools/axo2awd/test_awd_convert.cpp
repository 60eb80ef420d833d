// The conversion of one data file into an AWD file: the worked example, the refusals before
// anything is written, damaged files, the header rules, markers, limit and gain, the value
// format and a cancel.
#include "programs/tools/axo2awd/uAwdTexts.h"
#include "programs/tools/axo2awd/uConvertThread.h"

#include "common/uRegional.h"
#include "datafiles/uDataFile1V0.h"
#include "datafiles/uSaveFileThread.h"
#include "platform/uMessages.h"
#include "tests/programs/tools/axo2awd/support_awd.h"
#include "tests/support/support_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <tuple>
#include <cmath>
#include <filesystem>
#include <limits>
#include <unistd.h>

namespace axo::test {
namespace {

using awd::TConvertParams;
using Lines = std::vector<std::string>;

// The channel names of the worked example. With choice 1 the value column is "ACC dx", the second
// one.
constexpr const char* kChannels5[] = {"Temp", "ACC dx", "ACC dy", "ACC dz", "Marker"};

Bytes Names5()
{
    return Strings(6, {kChannels5, kChannels5 + 5});
}

class AwdConvert : public ::testing::Test {
protected:
    // Fixed separators and date and time patterns make the header's date and time lines the same
    // on every machine; TearDown puts the caller's settings back.
    void SetUp() override
    {
        saved_ = FormatSettings();
        SetFormatSettings({".", ",", "yyyy-MM-dd", "HH:mm:ss"});
    }
    void TearDown() override { SetFormatSettings(saved_); }

    std::string Write(const std::string& name, const Bytes& bytes)
    {
        WriteFileBytes(dir.File(name), bytes);
        return dir.File(name);
    }
    // With the defaults, choice 1, limit 10 and gain 2, a value of 12.4 becomes 24.8 and is
    // written as 25.
    TConvertRun Convert(const std::string& in, const std::string& out, int select = 1, double limit = 10,
                        double gain = 2)
    {
        return RunConversion(TConvertParams{in, out, select, limit, gain});
    }
    // The file of the blocks converted with choice 1, limit 10, gain 2; its lines.
    Lines ConvertedLines(const std::vector<Bytes>& blocks, int expectStatus = awd::awdDone)
    {
        // The names in.axo and out.awd are always the same, so a second call in one test
        // overwrites both files.
        const auto run = Convert(Write("in.axo", DataFile(blocks)), dir.File("out.awd"));
        EXPECT_EQ(run.Status, expectStatus);
        return AwdLines(dir.File("out.awd"));
    }

    TScratchDir dir;
    TFormatSettings saved_;
};

// The seven header lines for a start time of 3000.5 and the label "AXO4711". The half day shows as
// 12:00:00, and the label's digits follow the "v".
const Lines kHeader4711{"QRT", "2008-03-19", "12:00:00", "4", "0", "v4711", ""};

// Traced: row 0 has 12.4, which is above 10, so 12.4 times 2 is 24.8 and gives "25". Row 1 has 7,
// which is not above 10, so it gives "0". Row 2's value is missing, so it writes no line, but its
// marker waits. Row 3 gives "25" and takes the waiting marker as " M". That makes three converted
// values.
TEST_F(AwdConvert, WorkedExampleLineByLine)
{
    const std::string in =
        Write("example.axo", DataFile({
                                 StartTime(3000.5),
                                 Strings(3, {"AXO4711", "AXO4711", "AXO4711", "AXO4711", "AXO4711"}),
                                 Names5(),
                                 Data({Row(0, {20, 12.4f, 0, 0, 0}), Row(1, {20, 7, 0, 0, 0}),
                                       Row(2, {20, kMissing, 0, 0, 1}), Row(3, {20, 12.4f, 0, 0, 0})}),
                             }));
    const auto run = Convert(in, dir.File("example.awd"), 1, 10, 2);
    EXPECT_EQ(run.Status, awd::awdDone);
    Lines expected = kHeader4711;
    expected.insert(expected.end(), {"25", "0", "25 M"});
    EXPECT_EQ(AwdLines(dir.File("example.awd")), expected);
    // Four blocks are counted after the header block: start time, labels, names and data. Status 0
    // reports are texts, and the final 1 carries an empty text.
    EXPECT_EQ(run.Reports, (TReports{{0, "Block \"1\" gelesen .."},
                                     {0, "Block \"2\" gelesen .."},
                                     {0, "Block \"3\" gelesen .."},
                                     {0, "Block \"4\" gelesen .."},
                                     {0, "\"3\" Messwerte konvertiert."},
                                     {1, ""}}));
}

// ---------------------------------------------------------------- before anything is written

struct TRefusalCase {
    const char* Name;
    // Prepares the folder; returns (input, output).
    std::function<std::pair<std::string, std::string>(TScratchDir&)> Setup;
    int Status;
    std::function<Lines(const std::string& in, const std::string& out)> Texts;
};

const Bytes kValidFile =
    DataFile({StartTime(3000.5), Strings(3, {"AXO1"}), Strings(6, {"ACC dx"}), Data({Row(0, {50})})});

std::pair<std::string, std::string> ValidInput(TScratchDir& d, const std::string& out)
{
    WriteFileBytes(d.File("a.axo"), kValidFile);
    return {d.File("a.axo"), out};
}

// A readable file that is no data file says so: never the last file's success left on screen.
Lines NotData(const std::string&, const std::string&)
{
    return {"FEHLER !"};
}

// The system's reason for a missing file, on a line of its own after the name.
std::string Missing(const std::string& file)
{
    return "\n" + file + ": " + std::strerror(ENOENT);
}

const char* const kSame = awd::text::SameFile;

// The codes used here are 1000 for no data file, 1001 for the same file, 1002 for an input that
// cannot be opened and 1003 for an output that cannot be opened. A missing input named as its own
// output still gives 1001, so the sameness check comes before the input is opened.
const TRefusalCase kRefusals[] = {
    {"SameName", [](TScratchDir& d) { return ValidInput(d, d.File("a.axo")); }, 1001,
     [](auto&, auto&) { return Lines{kSame}; }},
    {"SameNameOfAMissingFile",
     [](TScratchDir& d) {
         return std::pair{d.File("x.axo"), d.File("x.axo")};
     },
     1001, [](auto&, auto&) { return Lines{kSame}; }},
    {"SameFileWrittenOtherwise", [](TScratchDir& d) { return ValidInput(d, d.Path() + "/./a.axo"); }, 1001,
     [](auto&, auto&) { return Lines{kSame}; }},
    {"HardLink",
     [](TScratchDir& d) {
         auto io = ValidInput(d, d.File("hard.awd"));
         // The output then already exists as a second name of the input, so only file identity,
         // not the path text, can show that they are the same.
         std::filesystem::create_hard_link(io.first, io.second);
         return io;
     },
     1001, [](auto&, auto&) { return Lines{kSame}; }},
    {"SymbolicLink",
     [](TScratchDir& d) {
         auto io = ValidInput(d, d.File("link.awd"));
         std::filesystem::create_symlink(io.first, io.second);
         return io;
     },
     1001, [](auto&, auto&) { return Lines{kSame}; }},
    {"MissingInput",
     [](TScratchDir& d) {
         return std::pair{d.File("none.axo"), d.File("none.awd")};
     },
     1002,
     [](const std::string& in, auto&) {
         return Lines{"FEHLER: Eingabedatei \"" + in + "\" kann nicht geöffnet werden" + Missing(in)};
     }},
    {"OutputInMissingFolder", [](TScratchDir& d) { return ValidInput(d, d.File("no/such/out.awd")); }, 1003,
     [](auto&, const std::string& out) {
         return Lines{"FEHLER: Ausgabedatei \"" + out + "\" kann nicht geöffnet werden !" + Missing(out)};
     }},
    {"NotZlibData",
     [](TScratchDir& d) {
         WriteFileBytes(d.File("t.axo"), Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
         return std::pair{d.File("t.axo"), d.File("t.awd")};
     },
     1000, NotData},
    {"EmptyFile",
     [](TScratchDir& d) {
         WriteFileBytes(d.File("e.axo"), {});
         return std::pair{d.File("e.axo"), d.File("e.awd")};
     },
     1000, NotData},
    {"FirstBlockNotTheHeader",
     [](TScratchDir& d) {
         // A valid zlib stream whose first block is a start time instead of the header block.
         WriteFileBytes(d.File("h.axo"), ZlibCompress(StartTime(1)));
         return std::pair{d.File("h.axo"), d.File("h.awd")};
     },
     1000, NotData},
    {"HeaderStringRunsPastTheBlock",
     [](TScratchDir& d) {
         // 15 bytes of payload, but the magic's length word asks for 20.
         WriteFileBytes(d.File("l.axo"), ZlibCompress(Block(0, Concat({Bytes{20, 0}, Bytes(13, 'B')}))));
         return std::pair{d.File("l.axo"), d.File("l.awd")};
     },
     1002,
     [](const std::string& in, auto&) {
         // Unlike a missing file, this refusal adds no system reason line.
         return Lines{"FEHLER: Eingabedatei \"" + in + "\" kann nicht geöffnet werden"};
     }},
    {"HeaderCutShort",
     [](TScratchDir& d) {
         Bytes header = HeaderBlock();
         // A header cut inside its block ends as "no data file", 1000, while an overlong length
         // word ends as 1002.
         header.resize(10);
         WriteFileBytes(d.File("c.axo"), ZlibCompress(header));
         return std::pair{d.File("c.axo"), d.File("c.awd")};
     },
     1000, NotData},
};

class Refusal : public AwdConvert, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(Refusal, EndsWithItsStatusAndLeavesTheInputAlone)
{
    const TRefusalCase& c = GetParam();
    const auto [in, out] = c.Setup(dir);
    // A missing or empty input leaves before empty, and then its bytes are not compared
    // afterwards.
    const Bytes before = std::filesystem::exists(in) ? ReadFileBytes(in) : Bytes{};
    // symlink_status does not follow a link, so a link made by Setup counts as an existing output
    // even when it dangles.
    const bool outputExisted = std::filesystem::exists(std::filesystem::symlink_status(out));
    const auto run = Convert(in, out);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Texts, c.Texts(in, out));
    EXPECT_EQ(run.Reports.back(), (std::pair<int, std::string>{c.Status, ""}));
    if (!before.empty()) {
        EXPECT_EQ(ReadFileBytes(in), before);
    }
    if (!outputExisted) {
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // No temporary file stays behind.
    EXPECT_LE(dir.Entries().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Refusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------- files of the suite's writers

class AwdSavedFile : public AwdConvert {
protected:
    // A file as the online viewers save it: "ACC dx" and "Marker", thousands of rows.
    std::string SaveViewerFile(int points)
    {
        // The viewer's start time is 36526 days greater than the value given to StartTime
        // elsewhere, yet the header check below expects the same date and time lines. The values
        // cycle 0 to 99, and every 50th row carries a marker.
        TViewerSaveData d;
        d.StartTime = 36526.0 + 3000.5;
        TViewerChannelSnapshot acc{"AXO4711", 4711, 0x660E, 0x0100, "ACC dx", "g", {}};
        TViewerChannelSnapshot marker{"AXO4711", 4711, 0x660E, 0x0100, "Marker", "", {}};
        for (int i = 0; i < points; ++i) {
            acc.Points.push_back({static_cast<double>(i), static_cast<double>(i % 100)});
            marker.Points.push_back({static_cast<double>(i), i % 50 == 0 ? 1.0 : 0.0});
        }
        d.Channels = {acc, marker};
        const std::string name = dir.File("saved.axo");
        TMessageQueue queue;
        auto thread = std::make_shared<TViewerSaveFileThread>(queue.Handle());
        const TJobHandle handle = thread->Handle();
        thread->Start(std::move(d), name);
        // The test drops its own pointer once the thread has started, and it keeps only the handle
        // to wait for the thread's end.
        thread.reset();
        // The save counts as finished only on the kMsgSave message with svDone. After that, the
        // thread itself is awaited too.
        EXPECT_TRUE(queue.WaitFor([](const TMessage& m) { return m.Msg == kMsgSave && m.WParam == svDone; },
                                  std::chrono::seconds(120)));
        handle.WaitFinished(std::chrono::seconds(120));
        return name;
    }
};

TEST_F(AwdSavedFile, ConvertsToTheEndAndTheSameFileCutInTheMiddleFails)
{
    constexpr int kPoints = 5000;
    const std::string saved = SaveViewerFile(kPoints);
    // With limit 10 and gain 1, row 0 has value 0 and marker 1 and gives "0 M": a marker is
    // printed on a zero line too. Row 11 gives "11", and row 50 gives "50 M".
    const auto whole = Convert(saved, dir.File("whole.awd"), 1, 10, 1);
    EXPECT_EQ(whole.Status, awd::awdDone);
    const Lines lines = AwdLines(dir.File("whole.awd"));
    // One line is written per row after the seven header lines.
    ASSERT_EQ(lines.size(), 7u + kPoints);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 7), kHeader4711);
    EXPECT_EQ(lines[7], "0 M");      // value 0, marker on the same row
    EXPECT_EQ(lines[7 + 11], "11");  // 11 > 10
    EXPECT_EQ(lines[7 + 50], "50 M");
    EXPECT_EQ(whole.Texts.back(), "\"5000\" Messwerte konvertiert.");

    Bytes cut = ReadFileBytes(saved);
    // Half of the compressed bytes are kept. The conversion fails, yet the lines it wrote before
    // the cut stay and match the start of the whole file.
    cut.resize(cut.size() / 2);
    const std::string damaged = Write("cut.axo", cut);
    const auto part = Convert(damaged, dir.File("cut.awd"), 1, 10, 1);
    EXPECT_EQ(part.Status, awd::awdFailed);
    EXPECT_EQ(part.Texts.back(), "FEHLER !");
    const Lines partLines = AwdLines(dir.File("cut.awd"));
    EXPECT_GT(partLines.size(), 7u);
    EXPECT_LT(partLines.size(), lines.size());
    EXPECT_EQ(partLines, Lines(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(partLines.size())));
}

TEST_F(AwdConvert, AFinalEmptyDataBlockIsACleanEnd)
{
    // The value 20 with gain 2 gives "40". An empty last data block ends the file as a success.
    EXPECT_EQ(ConvertedLines(
                  {StartTime(3000.5), Strings(3, {"AXO4711"}), Strings(6, {"ACC dx"}), Data({Row(0, {20})}), Data({})}),
              (Lines{"QRT", "2008-03-19", "12:00:00", "4", "0", "v4711", "", "40"}));
}

TEST_F(AwdConvert, ARowCutInsideItsBlockFailsAfterTheLinesBefore)
{
    // One row with one value takes 8 plus 4 bytes. Cutting 2 bytes leaves the second row 10 bytes
    // long, so only the first row's line is written.
    Bytes data = Data({Row(0, {20}), Row(1, {30})});
    data.resize(data.size() - 2);
    data[2] = static_cast<uint8_t>(data.size() - 4);  // the payload length as cut
    EXPECT_EQ(
        ConvertedLines({StartTime(3000.5), Strings(3, {"AXO4711"}), Strings(6, {"ACC dx"}), data}, awd::awdFailed),
        (Lines{"QRT", "2008-03-19", "12:00:00", "4", "0", "v4711", "", "40"}));
}

// ---------------------------------------------------------------- the header

TEST_F(AwdConvert, NoChannelOfTheChoiceWritesTheHeaderAndNoValues)
{
    // Neither name is "ACC dx", the channel of choice 1, so no value is converted, even though the
    // row has data.
    const std::string in = Write("in.axo", DataFile({StartTime(3000.5), Strings(3, {"AXO4711", "AXO4711"}),
                                                     Strings(6, {"ACC dy", "Marker"}), Data({Row(0, {50, 1})})}));
    const auto run = Convert(in, dir.File("out.awd"));
    EXPECT_EQ(run.Status, awd::awdDone);
    EXPECT_EQ(AwdLines(dir.File("out.awd")), kHeader4711);
    EXPECT_EQ(run.Texts.back(), "\"0\" Messwerte konvertiert.");
}

TEST_F(AwdConvert, AFileWithoutANameNeverGetsAHeader)
{
    // The online viewers put the logger name before the module label; no logger-name block follows.
    EXPECT_EQ(ConvertedLines({StartTime(3000.5), Strings(3, {"Halle, AXO77"}), Strings(6, {"ACC dx"}),
                              Data({Row(0, {20}), Row(1, {5})})}),
              (Lines{"40", "0"}));
}

struct TNameCase {
    const char* Name;
    std::vector<Bytes> NameBlocks;
    std::string Line6;
};

// A module label "AXO" followed by digits wins over the logger name (type 13). A bare "AXO" or a
// lower-case "axo" falls back to the logger name. An empty logger name leaves "v " with a blank. A
// logger name that comes first keeps its place, and the bytes are copied unchanged.
const TNameCase kNames[] = {
    {"ModuleWins", {Strings(3, {"AXO4242"}), Strings(13, {"Kessel 3"})}, "v4242"},
    {"OnlyAXOFallsToTheLoggerName", {Strings(3, {"AXO"}), Strings(13, {"Kessel 3"})}, "vKessel 3"},
    {"EmptyLoggerName", {Strings(3, {"AXO"}), Strings(13, {""})}, "v "},
    {"LowerCaseAxoIsNoLabel", {Strings(3, {"axo12"}), Strings(13, {"K"})}, "vK"},
    {"LoggerNameFirstWins", {Strings(13, {"K"}), Strings(3, {"AXO12"})}, "vK"},
    {"WindowsBytesStayAsTheyAre",
     {Strings(13, {"Pr\xFC"
                   "fstand \x80"})},
     "vPr\xFC"
     "fstand \x80"},
};

class HeaderName : public AwdConvert, public ::testing::WithParamInterface<TNameCase> {};

TEST_P(HeaderName, Line6)
{
    // No data block follows, so the file holds only the seven header lines.
    std::vector<Bytes> blocks{StartTime(3000.5)};
    blocks.insert(blocks.end(), GetParam().NameBlocks.begin(), GetParam().NameBlocks.end());
    blocks.push_back(Strings(6, {"ACC dx"}));
    const Lines lines = ConvertedLines(blocks);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[5], GetParam().Line6);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeaderName, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AwdConvert, LinesBeforeTheHeaderComeFirst)
{
    // "40" is written before the header appears, and the header follows when the labels block
    // arrives. After that, 30 times 2 gives "60".
    EXPECT_EQ(ConvertedLines({Strings(6, {"ACC dx"}), Data({Row(0, {20})}), StartTime(3000.5), Strings(3, {"AXO4711"}),
                              Data({Row(1, {30})})}),
              (Lines{"40", "QRT", "2008-03-19", "12:00:00", "4", "0", "v4711", "", "60"}));
}

// ---------------------------------------------------------------- markers, limit, gain

TEST_F(AwdConvert, MarkerRules)
{
    // The marker is column 0 and the value is column 1 ("ACC dx"). A non-zero marker counts, even
    // -2, and a missing marker counts as 0.
    const Bytes names = Strings(6, {"Marker", "ACC dx"});
    EXPECT_EQ(ConvertedLines({StartTime(3000.5), Strings(3, {"AXO4711"}), names,
                              Data({Row(0, {1, 20}),                            // marker before the value in the row
                                    Row(1, {1, kMissing}),                      // no line: the marker waits
                                    Row(2, {kMissing, 20}),                     // NaN marker counts as 0
                                    Row(3, {0, 20}), Row(4, {-2, kMissing})}),  // pending at the block's end
                              Data({Row(5, {0, 20})})}),                        // lost with its block
              (Lines{"QRT", "2008-03-19", "12:00:00", "4", "0", "v4711", "", "40 M", "40 M", "40", "40"}));
}

struct TValueCase {
    const char* Name;
    float Value;
    double Limit;
    double Gain;
    std::string Line;
};

// A value writes a line only when it is strictly above the limit, and the comparison is signed, so
// -50 gives "0". The scaled value then rounds half away from zero. For example, 12.4 times -2
// gives "-25", and 12 times -0.01 is -0.12, which gives "0", not "-0". The largest float times 2
// is printed in full, while times 1e300 it overflows to "INF".
const TValueCase kValues[] = {
    {"EqualToTheLimit", 10, 10, 2, "0"},
    {"JustAboveTheLimit", 10.001f, 10, 1, "10"},
    {"BelowTheLimit", -50, 10, 2, "0"},
    {"NegativeGain", 12.4f, 10, -2, "-25"},
    {"HalfAwayFromZero", 12.5f, 10, 1, "13"},
    {"NegativeHalfAwayFromZero", 12.5f, 10, -1, "-13"},
    {"RoundsToZeroFromBelow", 12, 10, -0.01, "0"},
    {"SingleLimitAgainstDouble", 10.1f, 10.1, 1, "10"},  // 10.1f is 10.1000004, above the double 10.1
    {"LargeTimesGain", std::numeric_limits<float>::max(), 0, 2, "680564693277057719623408366969033850880"},
    {"OverflowIsInfinite", std::numeric_limits<float>::max(), 0, 1e300, "INF"},
    {"NegativeOverflow", std::numeric_limits<float>::max(), 0, -1e300, "-INF"},
};

class ValueLine : public AwdConvert, public ::testing::WithParamInterface<TValueCase> {};

TEST_P(ValueLine, IsTheScaledValueOrZero)
{
    const TValueCase& c = GetParam();
    // Without start time or label blocks the file has no header, so its only line is the value
    // line.
    const std::string in = Write("v.axo", DataFile({Strings(6, {"ACC dx"}), Data({Row(0, {c.Value})})}));
    EXPECT_EQ(Convert(in, dir.File("v.awd"), 1, c.Limit, c.Gain).Status, awd::awdDone);
    EXPECT_EQ(AwdLines(dir.File("v.awd")), Lines{c.Line});
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueLine, ::testing::ValuesIn(kValues),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(AwdValueFormat, IntegerTexts)
{
    // Negative zero and small negatives print as "0", halves round away from zero, large values
    // print every digit, and NaN prints as "NAN".
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {-0.4, "0"},
        {0.5, "1"},
        {-0.5, "-1"},
        {2.5, "3"},
        {-2.5, "-3"},
        {24.8, "25"},
        {1e20, "100000000000000000000"},
        {-9.5e18, "-9500000000000000000"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(awd::FormatAwdValue(value), text) << value;
}

TEST_F(AwdConvert, ChannelChoiceSelectsTheColumnAndIsClamped)
{
    const Bytes file = DataFile(
        {Strings(6, {"Z_DIFF", "ACC dx", "ACC dy", "ACC dz", "ACC dz"}), Data({Row(0, {11, 12, 13, 14, 15})})});
    const std::string in = Write("c.axo", file);
    // The choice is clamped to 0 to 3. Choice 0 takes Z_DIFF (11), and choices 1 and 2 take ACC dx
    // and ACC dy. For ACC dz, the later of the two equal columns wins (15).
    const std::pair<int, const char*> cases[] = {{-5, "11"}, {0, "11"}, {1, "12"}, {2, "13"}, {3, "15"}, {9, "15"}};
    for (const auto& [select, line] : cases) {
        EXPECT_EQ(Convert(in, dir.File("c.awd"), select, 0, 1).Status, awd::awdDone);
        EXPECT_EQ(AwdLines(dir.File("c.awd")), Lines{line}) << select;
    }
}

// ---------------------------------------------------------------- cancel

TEST_F(AwdConvert, CancelKeepsTheLinesWrittenSoFar)
{
    // Data blocks are numbered 4 to 13 after the start time, labels and names. A cancel on the
    // text for block 5 keeps the lines of blocks 4 and 5.
    std::vector<Bytes> blocks{StartTime(3000.5), Strings(3, {"AXO4711"}), Strings(6, {"ACC dx"})};
    for (int i = 0; i < 10; ++i)
        blocks.push_back(Data({Row(i, {20})}));
    const std::string in = Write("big.axo", DataFile(blocks));
    const auto run = RunConversion({in, dir.File("big.awd"), 1, 10, 1}, [](const TJobHandle& h, const std::string& t) {
        if (t == "Block \"5\" gelesen ..")
            h.Terminate();
    });
    EXPECT_EQ(run.Status, awd::awdCancelled);
    EXPECT_EQ(run.Texts.back(), "Abbruch..");
    // Blocks 1 to 5 were handled: the header and two value lines.
    EXPECT_EQ(AwdLines(dir.File("big.awd")),
              (Lines{"QRT", "2008-03-19", "12:00:00", "4", "0", "v4711", "", "20", "20"}));
    // The input and the output are the only entries left.
    EXPECT_EQ(dir.Entries().size(), 2u) << "no temporary file stays";
}

// How each end of a conversion leaves its output, a new name or an old file: a success, a cancel
// and a damaged input put the lines written under the output's name; a cancel before the first
// line and a write that fails (a full disk) leave the old file as it was and no file of their own.
struct TOutcomeCase {
    const char* Name;
    int Status;
    const char* Closing;
    std::optional<Lines> Written;  // none: the output is as before the conversion
};

const Lines kHeaderOnly{"QRT", "2008-03-19", "12:00:00", "4", "0", "v4711", ""};

Lines HeaderAnd(std::initializer_list<const char*> values)
{
    Lines l = kHeaderOnly;
    l.insert(l.end(), values.begin(), values.end());
    return l;
}

// The Converted case reads three data blocks with one row each. A cancel on the text for block 1
// takes effect before the labels and the first row, so nothing is written. The damaged data block
// keeps only its first row.
const TOutcomeCase kOutcomes[] = {
    {"Converted", awd::awdDone, "\"3\" Messwerte konvertiert.", HeaderAnd({"20", "20", "20"})},
    {"CancelledAfterLines", awd::awdCancelled, "Abbruch..", HeaderAnd({"20", "20"})},
    {"CancelledBeforeALine", awd::awdCancelled, "Abbruch..", std::nullopt},
    {"DamagedInput", awd::awdFailed, "FEHLER !", HeaderAnd({"20"})},
    {"FullDisk", awd::awdFailed, nullptr, std::nullopt},
};

void PrintTo(const TOutcomeCase& c, std::ostream* os)
{
    *os << c.Name;
}

class AwdOutcome : public AwdConvert,
                   public ::testing::WithParamInterface<std::tuple<TOutcomeCase, bool /* the output exists */>> {};

TEST_P(AwdOutcome, LeavesTheOutputAsItsEndAsks)
{
    const auto& [c, exists] = GetParam();
    const std::string name = c.Name;
    std::vector<Bytes> blocks{StartTime(3000.5), Strings(3, {"AXO4711"}), Strings(6, {"ACC dx"})};
    std::string cancelAt;
    std::optional<TFileSizeLimit> limit;
    if (name == "FullDisk") {
        // 200000 bytes of lines where 100000 fit.
        const Bytes rows = Data(std::vector<Bytes>(100, Row(0, {20})));
        // Each row writes "20" and CR LF, which is 4 bytes, so 500 blocks of 100 rows come to
        // 200000 bytes.
        blocks.insert(blocks.end(), 500, rows);
    } else if (name == "DamagedInput") {
        Bytes data = Data({Row(0, {20}), Row(1, {30})});
        data.resize(data.size() - 2);
        data[2] = static_cast<uint8_t>(data.size() - 4);  // the payload length as cut
        blocks.push_back(data);
    } else {
        blocks.insert(blocks.end(), 3, Data({Row(0, {20})}));
        // The terminate request takes effect at the next block.
        cancelAt = name == "CancelledAfterLines" ? "Block \"5\" gelesen .." : name == "CancelledBeforeALine" ? "Block \"1\" gelesen .." : "";
    }
    const std::string in = Write("in.axo", DataFile(blocks));
    const std::string out = dir.File("out.awd");
    const std::string old = "old lines\r\n";
    if (exists)
        WriteText(out, old);
    // The size limit is set only after the input and the old output are written, so only the
    // conversion's own writes meet it.
    if (name == "FullDisk")
        limit.emplace(100000);
    const auto run = RunConversion({in, out, 1, 10, 1}, [&](const TJobHandle& h, const std::string& t) {
        if (t == cancelAt)
            h.Terminate();
    });
    limit.reset();

    EXPECT_EQ(run.Status, c.Status);
    ASSERT_FALSE(run.Texts.empty());
    // A failed write names the file and the system's reason on a line of its own.
    EXPECT_EQ(run.Texts.back(), c.Closing ? std::string(c.Closing) : "FEHLER !\n" + out + ": " + std::strerror(EFBIG));
    if (c.Written) {
        EXPECT_EQ(AwdLines(out), *c.Written);
    } else if (exists) {
        EXPECT_EQ(ReadText(out), old) << "the old file stays as it was";
    } else {
        EXPECT_FALSE(std::filesystem::exists(out)) << "no file is made";
    }
    std::vector<std::string> left = dir.Entries();
    std::sort(left.begin(), left.end());
    // An output exists afterwards only if lines were written or an old file was there.
    EXPECT_EQ(left, (c.Written || exists ? Lines{"in.axo", "out.awd"} : Lines{"in.axo"})) << "no temporary file stays";
}

// Each outcome runs twice, once to a new name and once over an old file, which makes ten cases.
INSTANTIATE_TEST_SUITE_P(Ends, AwdOutcome, ::testing::Combine(::testing::ValuesIn(kOutcomes), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Name) +
                                    (std::get<1>(info.param) ? "OverAnOldFile" : "ToANewName");
                         });

TEST_F(AwdConvert, AnExistingOutputIsReplaced)
{
    // The old file of 100000 bytes ends as just "40". No tail of the longer old content is left
    // behind.
    WriteFileBytes(dir.File("old.awd"), Bytes(100000, 'x'));
    const auto run =
        Convert(Write("in.axo", DataFile({Strings(6, {"ACC dx"}), Data({Row(0, {20})})})), dir.File("old.awd"));
    EXPECT_EQ(run.Status, awd::awdDone);
    EXPECT_EQ(AwdLines(dir.File("old.awd")), Lines{"40"});
}

}  // namespace
}  // namespace axo::test
