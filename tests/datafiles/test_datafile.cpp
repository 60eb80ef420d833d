// The data-file container: exact bytes, primitives, magic check, damaged files, safe writing.
#include "datafiles/uDataFile1V0.h"

#include "common/uSettingsValues.h"
#include "tests/datafiles/support_datafile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

namespace axo {
namespace {

using test::Block;
using test::Bytes;
using test::Concat;
using test::StringBytes;

// Payload of the type-0 header block: the magic written as WriteString writes it, with a two-byte
// little-endian length and then the bytes, followed by four more bytes; 2 + 9 + 4 = 15 bytes in
// all.
const Bytes kHeaderPayload = Concat({StringBytes("BREVALUND"), Bytes{1, 0, 0, 0}});

class DataFileTest : public ::testing::Test {
protected:
    test::TScratchDir dir;
    // dir is declared first, so the scratch folder exists before name is built from it.
    std::string name = dir.File("test.axo");

    // A small file with a few descriptive blocks and two rows of three channels.
    void WriteSample(const std::string& path)
    {
        // Create writes the header block by itself; the next test shows that a file closed at once
        // holds exactly that block.
        auto f = TDataFile::Create(path);
        f->BeginBlock(TDataBlockType::ProgramBlock);
        f->WriteString("axo880_reader");
        f->WriteWord(1);
        f->WriteWord(2);
        f->EndBlock();
        f->BeginBlock(TDataBlockType::StartTimeBlock);
        f->WriteDouble(8765.25);
        f->EndBlock();
        f->BeginBlock(TDataBlockType::ChannelNameBlock);
        for (const char* n : {"p1", "T_p1", "RH"})
            f->WriteString(n);
        f->EndBlock();
        f->BeginBlock(TDataBlockType::DataBlock);
        // Each row is one double followed by one single per channel: 8 + 3 × 4 = 20 bytes, which
        // DataBlockRowsReadBack expects as 2 × 20.
        for (int row = 0; row < 2; ++row) {
            f->WriteDouble(row / 86400.0);
            for (int c = 0; c < 3; ++c)
                f->WriteSingle(static_cast<float>(row * 10 + c));
        }
        f->EndBlock();
        // An empty data block closes the samples; a reader stops at it and does not report it as a
        // block.
        f->BeginBlock(TDataBlockType::DataBlock);
        f->EndBlock();
        f->Close();
    }

    // Reads a file the way the converter does; returns the block types seen after the header.
    static std::vector<uint16_t> ReadAll(TDataFile& f)
    {
        std::vector<uint16_t> types;
        // Stops when NextBlock returns false, whether at the end marker or at damage; ReadEnd then
        // tells which of the two it was.
        while (f.NextBlock())
            types.push_back(f.BlockType());
        return types;
    }
};

TEST_F(DataFileTest, HeaderBlockInflatesToExactBytesAtFastestLevel)
{
    auto f = TDataFile::Create(name);
    f->Close();
    const Bytes raw = test::ReadFileBytes(name);
    ASSERT_GE(raw.size(), 2u);
    EXPECT_EQ(raw[0], 0x78);    // deflate, 32 KiB window
    EXPECT_EQ(raw[1] >> 6, 0);  // level flag: fastest
    // zlib requires the first two bytes, read as a big-endian number, to be a multiple of 31.
    EXPECT_EQ((raw[0] * 256 + raw[1]) % 31, 0);
    // Each block is a two-byte type and a two-byte length, both little-endian, then the payload:
    // type 0, length 15.
    const Bytes expected = {0x00, 0x00, 0x0F, 0x00, 0x09, 0x00, 'B',  'R',  'E', 'V',
                            'A',  'L',  'U',  'N',  'D',  0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(test::ZlibInflate(raw), expected);
}

TEST_F(DataFileTest, PrimitivesRoundTrip)
{
    const uint32_t missingBits = 0xFFFFFFFFu;
    // The all-ones pattern is a NaN, so singles and doubles are compared by their bits below,
    // since NaN never equals itself.
    const float missing = std::bit_cast<float>(missingBits);
    const std::vector<uint16_t> words = {0, 1, 0x1234, 0xFFFF};
    const std::vector<int32_t> longs = {0, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                                        123456789};
    const std::vector<float> singles = {0.0f,
                                        -0.0f,
                                        1.5f,
                                        -1234.5f,
                                        missing,
                                        std::numeric_limits<float>::infinity(),
                                        std::numeric_limits<float>::denorm_min()};
    const std::vector<double> doubles = {0.0, 8765.4321, -1e-300, 1e300, 1.0 / 3.0};
    const std::vector<std::string> strings = {"p1", "°C", "µm €", "ÄÖÜäöüß", "a\tb"};
    {
        auto f = TDataFile::Create(name);
        f->BeginBlock(TDataBlockType::UnitBlock);
        for (auto w : words)
            f->WriteWord(w);
        for (auto l : longs)
            f->WriteLong(l);
        for (auto s : singles)
            f->WriteSingle(s);
        for (auto d : doubles)
            f->WriteDouble(d);
        for (const auto& s : strings)
            f->WriteString(s);
        // 4 words, 5 longs, 7 singles and 5 doubles, then each string as a two-byte length plus
        // its Windows-1252 bytes: "°C" takes 2, "µm €" takes 4, "ÄÖÜäöüß" takes 7 and "a\tb" takes
        // 3.
        EXPECT_EQ(f->BlockSize(), 4 * 2 + 5 * 4 + 7 * 4 + 5 * 8 + (2 + 2) + (2 + 2) + (2 + 4) + (2 + 7) + (2 + 3));
        f->EndBlock();
        f->Close();
    }
    auto f = TDataFile::Open(name);
    ASSERT_TRUE(f->IsValidFile());
    ASSERT_TRUE(f->NextBlock());
    // 7 is the type number of UnitBlock, the number the byte-level tests below write.
    EXPECT_EQ(f->BlockType(), 7);
    for (auto w : words)
        EXPECT_EQ(f->ReadWord(), w);
    for (auto l : longs)
        EXPECT_EQ(f->ReadLong(), l);
    for (auto s : singles)
        EXPECT_EQ(std::bit_cast<uint32_t>(f->ReadSingle()), std::bit_cast<uint32_t>(s));
    for (auto d : doubles)
        EXPECT_EQ(std::bit_cast<uint64_t>(f->ReadDouble()), std::bit_cast<uint64_t>(d));
    for (const auto& s : strings)
        EXPECT_EQ(f->ReadString(), s);
    EXPECT_EQ(f->BlockPosition(), f->BlockSize());
    // The whole payload has been read, so a read past it throws instead of running into the next
    // block.
    EXPECT_THROW(f->ReadWord(), EReadError);
    EXPECT_FALSE(f->NextBlock());
    EXPECT_TRUE(f->EndedCleanly());
}

TEST_F(DataFileTest, StringsAreWindows1252BytesInTheFile)
{
    struct Case {
        std::string text;
        Bytes bytes;
    };
    // One byte per character of the code page. A character outside it, or each invalid UTF-8 byte,
    // becomes '?', and the length word counts the bytes actually written.
    const std::vector<Case> cases = {
        {"", {0x00, 0x00}},
        {"°C", {0x02, 0x00, 0xB0, 'C'}},
        {"€", {0x01, 0x00, 0x80}},
        {"Ü", {0x01, 0x00, 0xDC}},
        {"日本", {0x02, 0x00, '?', '?'}},  // not in the code page
        {"a\xFF"
         "b",
         {0x03, 0x00, 'a', '?', 'b'}},  // invalid UTF-8
    };
    for (const auto& c : cases) {
        auto f = TDataFile::Create(name);
        f->BeginBlock(TDataBlockType::UnitBlock);
        f->WriteString(c.text);
        f->EndBlock();
        f->Close();
        const Bytes expected = Concat({Block(0, kHeaderPayload), Block(7, c.bytes)});
        EXPECT_EQ(test::ZlibInflate(test::ReadFileBytes(name)), expected) << c.text;
    }
}

TEST_F(DataFileTest, EmptyStringReadsAsOneBlank)
{
    auto f = TDataFile::Create(name);
    f->BeginBlock(TDataBlockType::ModuleBlock);
    // Written as length zero, but read back as a single blank, so a reader never gets an empty
    // string.
    f->WriteString("");
    f->WriteString("AXO12");
    f->EndBlock();
    f->Close();
    auto r = TDataFile::Open(name);
    ASSERT_TRUE(r->IsValidFile());
    ASSERT_TRUE(r->NextBlock());
    EXPECT_EQ(r->ReadString(), " ");
    EXPECT_EQ(r->ReadString(), "AXO12");
}

TEST_F(DataFileTest, Windows1252BytesReadAsUtf8)
{
    Bytes all;
    for (int b = 0x20; b < 0x100; ++b)
        all.push_back(static_cast<uint8_t>(b));
    const std::string ansi(all.begin(), all.end());
    // Every byte from 0x20 to 0xFF as one string, built at byte level with no writer involved.
    test::WriteFileBytes(name, test::ZlibCompress(Concat({Block(0, kHeaderPayload), Block(7, StringBytes(ansi))})));
    auto r = TDataFile::Open(name);
    ASSERT_TRUE(r->IsValidFile());
    ASSERT_TRUE(r->NextBlock());
    const std::string utf8 = r->ReadString();
    EXPECT_NE(utf8.find("€"), std::string::npos);
    EXPECT_NE(utf8.find("Ÿ"), std::string::npos);
    EXPECT_NE(utf8.find("ÿ"), std::string::npos);
    // Every byte, the unassigned ones included, comes back unchanged when written again.
    auto w = TDataFile::Create(name);
    w->BeginBlock(TDataBlockType::UnitBlock);
    w->WriteString(utf8);
    w->EndBlock();
    w->Close();
    EXPECT_EQ(test::ZlibInflate(test::ReadFileBytes(name)),
              Concat({Block(0, kHeaderPayload), Block(7, StringBytes(ansi))}));
}

TEST_F(DataFileTest, FileWithoutSamplesEndsWithEmptyDataBlockAndCleanly)
{
    WriteSample(name);
    auto r = TDataFile::Open(name);
    ASSERT_TRUE(r->IsValidFile());
    // Before the end marker has been reached, the reader reports NotReached, not Clean.
    EXPECT_EQ(r->ReadEnd(), TReadEnd::NotReached);
    // Two data blocks were written, but 8 appears only once: the empty one ends the reading and
    // leaves BlockSize at 0.
    EXPECT_EQ(ReadAll(*r), (std::vector<uint16_t>{1, 2, 6, 8}));
    EXPECT_EQ(r->BlockSize(), 0);
    EXPECT_EQ(r->ReadEnd(), TReadEnd::Clean);
    EXPECT_FALSE(r->NextBlock());  // stays at the end
    EXPECT_EQ(r->ReadEnd(), TReadEnd::Clean);
}

TEST_F(DataFileTest, DataBlockRowsReadBack)
{
    WriteSample(name);
    auto r = TDataFile::Open(name);
    ASSERT_TRUE(r->IsValidFile());
    // Skips blocks until the first data block; the loop body is empty because NextBlock does the
    // work.
    while (r->NextBlock() && r->BlockType() != 8) {
    }
    ASSERT_EQ(r->BlockSize(), 2 * 20);
    for (int row = 0; row < 2; ++row) {
        EXPECT_DOUBLE_EQ(r->ReadDouble(), row / 86400.0);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(r->ReadSingle(), row * 10 + c);
    }
}

TEST_F(DataFileTest, HeaderValidity)
{
    struct Case {
        const char* what;
        Bytes content;
        bool validNormal;
        bool validIntern;
    };
    const Bytes words = {1, 0, 0, 0};
    // A valid header needs type 0, exactly 15 bytes of payload and the magic in exact case; the
    // four words after it may hold anything. The second magic is accepted only in internal mode.
    const std::vector<Case> cases = {
        {"magic", Concat({Block(0, kHeaderPayload)}), true, true},
        {"any words", Concat({Block(0, Concat({StringBytes("BREVALUND"), Bytes{7, 7, 9, 9}}))}), true, true},
        {"second magic", Concat({Block(0, Concat({StringBytes("QUORVANTE"), words}))}), false, true},
        {"lower case", Concat({Block(0, Concat({StringBytes("brevalund"), words}))}), false, false},
        {"other type", Concat({Block(1, kHeaderPayload)}), false, false},
        {"length 16", Concat({Block(0, Concat({kHeaderPayload, Bytes{0}}))}), false, false},
        {"short magic", Concat({Block(0, Concat({StringBytes("BREVALUN"), words, Bytes{0}}))}), false, false},
        {"empty header", Concat({Block(0, {})}), false, false},
        {"no blocks", {}, false, false},
    };
    // RegMain is global, so the intern code is saved here and restored after the loop for the
    // tests that follow.
    const int savedIntern = RegMain().intern;
    for (const auto& c : cases) {
        test::WriteFileBytes(name, test::ZlibCompress(c.content));
        RegMain().intern = 0;
        EXPECT_EQ(TDataFile::Open(name)->IsValidFile(), c.validNormal) << c.what;
#ifdef AXO_TEST_INTERN_CODE
        RegMain().intern = AXO_TEST_INTERN_CODE;
        ASSERT_TRUE(InternalMode());
        EXPECT_EQ(TDataFile::Open(name)->IsValidFile(), c.validIntern) << c.what << " (internal mode)";
#endif
    }
    RegMain().intern = savedIntern;

    // A magic whose length runs past the 15 bytes of the block: the header cannot be read to its end.
    test::WriteFileBytes(name, test::ZlibCompress(Block(0, Concat({Bytes{20, 0}, Bytes(13, 'B')}))));
    EXPECT_THROW(TDataFile::Open(name)->IsValidFile(), EReadError);
}

TEST_F(DataFileTest, DamagedFilesAreNeverReportedAsComplete)
{
    WriteSample(name);
    const Bytes good = test::ReadFileBytes(name);
    const Bytes content = test::ZlibInflate(good);
    struct Case {
        std::string what;
        Bytes file;
    };
    std::vector<Case> cases = {
        {"empty file", {}},
        {"text file", Bytes({'T', 'i', 'm', 'e', ';', 'p', '1', '\n', '0', ';', '1', '\n'})},
        {"bytes after the stream", Concat({good, Bytes{0}})},
        {"two streams", Concat({good, good})},
        {"raw blocks without zlib", content},
        {"content ends inside a block header", test::ZlibCompress(Concat({content, Bytes{8, 0, 5}}))},
        {"content ends inside a payload", test::ZlibCompress(Bytes(content.begin(), content.end() - 5))},
        {"blocks after an empty block", test::ZlibCompress(Concat({content, Block(8, Bytes(20, 0))}))},
        {"stored (level 0) stream cut",
         [&] {
             Bytes b = test::ZlibCompress(content, 0);
             b.resize(b.size() - 6);
             return b;
         }()},
    };
    // Every shorter prefix of the good file, from no bytes up to one byte short.
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        cases.push_back({"cut at " + std::to_string(cut), Bytes(good.begin(), good.begin() + cut)});
    // The same file with one bit flipped at each position in turn, header and checksum bytes
    // included.
    for (std::size_t pos = 0; pos < good.size(); ++pos) {
        Bytes b = good;
        b[pos] ^= 0x10;
        cases.push_back({"byte " + std::to_string(pos) + " flipped", b});
    }
    for (const auto& c : cases) {
        test::WriteFileBytes(name, c.file);
        auto r = TDataFile::Open(name);
        // Either the header is refused (or cannot be read to its end), or the reading ends as damaged.
        bool valid = false;
        try {
            valid = r->IsValidFile();
        } catch (const EReadError&) {
        }
        if (valid) {
            ReadAll(*r);
            EXPECT_EQ(r->ReadEnd(), TReadEnd::Damaged) << c.what;
            // After damage no partly read block stays readable.
            EXPECT_EQ(r->BlockSize(), 0) << c.what;
        }
        // Holds for every case, including those whose header was refused or threw.
        EXPECT_FALSE(r->EndedCleanly()) << c.what;
    }
}

TEST_F(DataFileTest, UnknownBlockTypesAreReadLikeAnyOther)
{
    test::WriteFileBytes(
        name, test::ZlibCompress(Concat({Block(0, kHeaderPayload), Block(99, {1, 2, 3}), Block(8, Bytes(20, 0))})));
    auto r = TDataFile::Open(name);
    ASSERT_TRUE(r->IsValidFile());
    EXPECT_EQ(ReadAll(*r), (std::vector<uint16_t>{99, 8}));
    EXPECT_TRUE(r->EndedCleanly());
}

TEST_F(DataFileTest, LargestPayloadRoundTripsAndLongerIsRefused)
{
    {
        auto f = TDataFile::Create(name);
        f->BeginBlock(TDataBlockType::DataBlock);
        // Payload lengths are stored in a 16-bit word: 2 + 65534 = 65536 bytes exceeds 65535, so
        // EndBlock refuses the block. A string of 65536 bytes cannot carry its own length and is
        // refused when written.
        f->WriteString(std::string(65534, 'x'));  // 65536 bytes of payload
        EXPECT_THROW(f->EndBlock(), EWriteError);
        EXPECT_THROW(f->WriteString(std::string(65536, 'x')), EWriteError);
        // The refused block is dropped; the file holds only this block, 2 + 65533 = 65535 bytes,
        // the largest payload allowed.
        f->BeginBlock(TDataBlockType::UnitBlock);
        f->WriteString(std::string(65533, 'x'));
        f->EndBlock();
        f->Close();
    }
    auto r = TDataFile::Open(name);
    ASSERT_TRUE(r->IsValidFile());
    ASSERT_TRUE(r->NextBlock());
    EXPECT_EQ(r->BlockSize(), 65535);
    EXPECT_EQ(r->ReadString(), std::string(65533, 'x'));
    EXPECT_FALSE(r->NextBlock());
    EXPECT_TRUE(r->EndedCleanly());
}

TEST_F(DataFileTest, FileAppearsOnlyWhenClosed)
{
    test::WriteFileBytes(name, {'o', 'l', 'd'});
    {
        auto f = TDataFile::Create(name);
        f->BeginBlock(TDataBlockType::StartTimeBlock);
        f->WriteDouble(1.0);
        f->EndBlock();
        // Writing goes to a temporary file; the target keeps its old bytes until Close replaces
        // it.
        EXPECT_EQ(test::ReadFileBytes(name), (Bytes{'o', 'l', 'd'}));
        f->BeginBlock(TDataBlockType::DataBlock);
        f->WriteDouble(2.0);
        // Abandoned, as when a save fails or is cancelled: the old file stays, no temporary is left.
    }
    EXPECT_EQ(test::ReadFileBytes(name), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"test.axo"});

    auto f = TDataFile::Create(name);
    f->Close();
    f->Close();  // a second close does nothing
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"test.axo"});
    EXPECT_TRUE(TDataFile::Open(name)->IsValidFile());
    // A closed file accepts no more blocks.
    EXPECT_THROW(f->BeginBlock(TDataBlockType::DataBlock), EWriteError);
}

TEST_F(DataFileTest, OpenAndCreateFailuresRaise)
{
    EXPECT_THROW(TDataFile::Create(dir.File("missing/x.axo")), EFCreateError);
    EXPECT_THROW(TDataFile::Open(dir.File("missing.axo")), EFOpenError);
    // A folder can no more be opened as a data file than a missing file can.
    EXPECT_THROW(TDataFile::Open(dir.Path()), EFOpenError);
    // The target is a folder: refused at once with the file and the system's reason, nothing made.
    std::filesystem::create_directory(dir.File("folder.axo"));
    try {
        TDataFile::Create(dir.File("folder.axo"));
        ADD_FAILURE() << "a folder was taken as a data file";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.FileName(), dir.File("folder.axo"));
        // The reason is the system's error text, given as it is.
        EXPECT_EQ(e.Reason(), "Is a directory");
    }
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"folder.axo"});
}

TEST_F(DataFileTest, AFailedWriteNamesTheFileAndTheReason)
{
    try {
        // On this device an open succeeds but writes fail for lack of space. The failure may
        // surface at any call up to Close, so the whole sequence is inside the try.
        const std::string full = test::SafeDevice("/dev/full");
        auto f = TDataFile::Create(full);
        f->BeginBlock(TDataBlockType::StartTimeBlock);
        f->WriteDouble(1.0);
        f->EndBlock();
        f->Close();
        ADD_FAILURE() << "a full device took the file";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.FileName(), test::SafeDevice("/dev/full"));
        EXPECT_EQ(e.Reason(), "No space left on device");
    }
}

}  // namespace
}  // namespace axo
