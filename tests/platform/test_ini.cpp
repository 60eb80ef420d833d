/*
 * Tests the INI profile reader and writer: case-insensitive lookup where the first occurrence
 * wins, quote stripping, and integer, bool and float parsing. It also covers in-place updates that
 * keep unknown lines and line endings, erasing and deleting, and missing, unreadable or
 * non-regular files such as FIFOs, folders and devices. Each test writes its own file in a scratch
 * folder, opens a TIniFile over it, and checks what is read or the bytes written back. Changes
 * reach the file through UpdateFile or, when that is not called, through the destructor. An
 * inotify helper counts close-after-write events to check that a failed write is not repeated at
 * destruction.
 */
#include "platform/uIniFile.h"
#include "tests/support/support_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace axo {
namespace {

namespace fs = std::filesystem;

using test::ReadText;

// dir_ and file_ are initialized from scratch_, so scratch_ must stay declared before them. Each
// test gets a fresh folder, and Write fills test.ini before a TIniFile is opened over it.
class IniFileTest : public ::testing::Test {
protected:
    void Write(const std::string& text) { test::WriteText(file_, text); }

    test::TScratchDir scratch_;
    fs::path dir_ = scratch_.Path();
    std::string file_ = scratch_.File("test.ini");
};

// There is one line per reading rule: blanks around a value, both quote kinds, a lone quote, no
// equals sign, two hex notations, int overflow, a comma decimal, an exponent, a non-number, and a
// section repeated in other case.
const char* const kSample = "; chart template\n"
                            "[Settings]\n"
                            "Key = test \n"
                            "Quoted=\"  padded  \"\n"
                            "Single='x'\n"
                            "Half=\"open\n"
                            "Empty=\n"
                            "noequals line\n"
                            "Hex=$FF\n"
                            "Hex2=0x10\n"
                            "Neg=-12\n"
                            "Big=99999999999\n"
                            "Float=1,5\n"
                            "Float2=2.5E+0001\n"
                            "Word=abc\n"
                            "\n"
                            "[settings]\n"
                            "Key=second\n"
                            "Extra=1\n"
                            "\n"
                            "[Axis]\n"
                            "Min=0\n";

TEST_F(IniFileTest, ReadsLikeTheProfileApi)
{
    Write(kSample);
    const TIniFile ini(file_);
    struct Case {
        const char* section;
        const char* ident;
        std::string expected;
    };
    const Case strings[] = {
        {"SETTINGS", "key", "test"},  // case ignored, trimmed, first occurrence wins
        {"Settings", "Quoted", "  padded  "},
        {"Settings", "Single", "x"},
        {"Settings", "Half", "\"open"},  // one quote alone stays
        {"Settings", "Empty", ""},
        {"Settings", "Extra", "1"},  // a repeated section adds to the first
        {"Settings", "noequals line", "def"},
        {"Settings", "Missing", "def"},
        {"Nowhere", "Key", "def"},
    };
    for (const Case& c : strings)
        EXPECT_EQ(ini.ReadString(c.section, c.ident, "def"), c.expected) << c.ident;

    struct IntCase {
        const char* ident;
        int expected;
    };
    // Big overflows int, and Word and Empty are no numbers, so each of them yields the default 7.
    // $FF and 0x10 both read as hex.
    const IntCase ints[] = {{"Hex", 255}, {"Hex2", 16}, {"Neg", -12},  {"Big", 7},
                            {"Word", 7},  {"Empty", 7}, {"Missing", 7}};
    for (const IntCase& c : ints)
        EXPECT_EQ(ini.ReadInteger("Settings", c.ident, 7), c.expected) << c.ident;
    // Hex is 255 and nonzero, so it reads as true. Min is 0, so it reads as false. Word is no
    // number, so the default true comes back.
    EXPECT_TRUE(ini.ReadBool("Settings", "Hex", false));
    EXPECT_FALSE(ini.ReadBool("Axis", "Min", true));
    EXPECT_TRUE(ini.ReadBool("Settings", "Word", true));
    // Float=1,5 gives 1.5, so a comma serves as the decimal separator. 2.5E+0001 gives 25.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Settings", "Float", 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Settings", "Float2", 0), 25.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Settings", "Word", -1), -1.0);

    // The repeated [settings] is not listed again, and each name keeps the spelling of its first
    // occurrence.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Settings", "Axis"}));
    EXPECT_EQ(ini.ReadSection("axis"), std::vector<std::string>{"Min"});
    EXPECT_TRUE(ini.SectionExists("AXIS"));
    EXPECT_TRUE(ini.ValueExists("settings", "EXTRA"));
    EXPECT_FALSE(ini.ValueExists("Axis", "Max"));
}

TEST_F(IniFileTest, WritesInPlaceAndKeepsEverythingElse)
{
    // The CRLF endings of this file are used for every written line, including those of the new
    // section.
    Write("; comment\r\n[A]\r\nx=1\r\nunknown line\r\n\r\n[B]\r\ny=2\r\n");
    {
        TIniFile ini(file_);
        ini.WriteInteger("a", "X", 5);  // updated where it stands, the key keeps its spelling
        // Blanks at either end make the writer quote the value, as the expected New=" blanks "
        // shows.
        ini.WriteString("A", "New", " blanks ");
        ini.WriteBool("B", "Flag", true);
        ini.WriteFloat("C", "F", 0.25);
        // The newline becomes a space, as Lines=one two shows. The key holding = and the section
        // holding ] are dropped entirely.
        ini.WriteString("C", "Lines", "one\ntwo");
        ini.WriteString("C", "bad=key", "ignored");
        ini.WriteString("bad]section", "k", "ignored");
        ASSERT_TRUE(ini.UpdateFile());
    }
    // A new key goes after the last non-blank line of its section, before the blank separator. The
    // new section C comes last, after a blank line.
    EXPECT_EQ(ReadText(file_), "; comment\r\n[A]\r\nx=5\r\nunknown line\r\nNew=\" blanks \"\r\n\r\n"
                               "[B]\r\ny=2\r\nFlag=1\r\n\r\n[C]\r\nF=0.25\r\nLines=one two\r\n");
    const TIniFile again(file_);
    EXPECT_EQ(again.ReadString("A", "New", ""), " blanks ");
}

TEST_F(IniFileTest, ValuesReadBackAsWritten)
{
    // Each value could be altered when read back if it were written plainly: blanks at the ends,
    // surrounding quotes of either kind, an empty value, = and ; inside, and a lone apostrophe.
    const std::string values[] = {"plain", " lead", "trail ", "\"quoted\"", "'single'", "", "a=b;c", "it's"};
    {
        TIniFile ini(file_);
        for (std::size_t i = 0; i < std::size(values); ++i) {
            ini.WriteString("S", "v" + std::to_string(i), values[i]);
            ini.WriteQuotedString("Q", "v" + std::to_string(i), values[i]);
        }
    }  // the destructor writes
    const TIniFile ini(file_);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(ini.ReadString("S", "v" + std::to_string(i), "missing"), values[i]) << i;
        EXPECT_EQ(ini.ReadString("Q", "v" + std::to_string(i), "missing"), values[i]) << i;
    }
    const std::string text = ReadText(file_);
    // WriteQuotedString wraps each of these values in single quotes, even one that already has
    // them. Reading strips only the outer pair.
    EXPECT_NE(text.find("[Q]\nv0='plain'\nv1=' lead'\nv2='trail '\nv3='\"quoted\"'\nv4=''single''\nv5=''\n"),
              std::string::npos);
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    Write("[A]\nx=1\ny=2\n\n[B]\nz=3\n[a]\nw=4\n");
    TIniFile ini(file_);
    // [a] adds to [A] because case is ignored, so x and w are listed together and y is gone.
    ini.DeleteKey("A", "Y");
    EXPECT_EQ(ini.ReadSection("A"), (std::vector<std::string>{"x", "w"}));
    // Erasing removes every section of that name regardless of case, which leaves only [B].
    ini.EraseSection("a");
    EXPECT_FALSE(ini.SectionExists("A"));
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ReadText(file_), "[B]\nz=3\n");
}

TEST_F(IniFileTest, MissingAndUnreadableFiles)
{
    {
        // A missing file is not a read failure, and reads simply return the defaults.
        const TIniFile missing((dir_ / "none.ini").string());
        EXPECT_FALSE(missing.ReadFailed());
        EXPECT_EQ(missing.ReadString("Settings", "Key", "unknown"), "unknown");
    }
    EXPECT_FALSE(fs::exists(dir_ / "none.ini"));  // reading never creates the file

    // A folder carrying the file name cannot be read, and updating it fails while leaving the
    // folder in place.
    fs::create_directories(dir_ / "folder.ini");
    TIniFile unreadable((dir_ / "folder.ini").string());
    EXPECT_TRUE(unreadable.ReadFailed());
    unreadable.WriteString("A", "b", "c");
    EXPECT_FALSE(unreadable.UpdateFile());
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.ini"));
}

// An update reads the old file first; a name that is no regular file is never read (a FIFO would
// make the reader wait for a writer) and the update starts empty and writes into it.
TEST_F(IniFileTest, UpdateOfWhatIsNoRegularFile)
{
    const std::string fifo = (dir_ / "fifo.ini").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    {
        const TIniFile reading(fifo);
        EXPECT_TRUE(reading.ReadFailed()) << "a FIFO is no file to read a profile from";
    }
    // The reader is opened first because a non-blocking write-only open fails while the FIFO has
    // no reader. The reader also keeps the written bytes waiting in the pipe.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // What a writer has put into the FIFO is not taken for the old file.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_EQ(::write(writer, "[Old]\nx=1\n", 10), 10);
    ::close(writer);
    {
        // This write lands behind the earlier bytes still in the pipe, and the reader gets both
        // together below.
        TIniFile update(fifo, TIniMode::Update);
        EXPECT_FALSE(update.ReadFailed());
        EXPECT_FALSE(update.SectionExists("Old"));
        update.WriteString("New", "y", "2");
        EXPECT_TRUE(update.UpdateFile());
    }
    char buf[256];
    const ssize_t n = ::read(reader, buf, sizeof buf);
    ::close(reader);
    // A negative read result is clamped to zero so the string length stays valid.
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), "[Old]\nx=1\n[New]\ny=2\n");

    // Updating /dev/null succeeds, so a device that is no regular file can still be written.
    TIniFile null(test::SafeDevice("/dev/null"), TIniMode::Update);
    null.WriteString("A", "b", "c");
    EXPECT_TRUE(null.UpdateFile());

    // A folder is refused with the system's reason.
    fs::create_directories(dir_ / "folder.ini");
    TIniFile folder((dir_ / "folder.ini").string(), TIniMode::Update);
    EXPECT_FALSE(folder.ReadFailed());
    folder.WriteString("A", "b", "c");
    EXPECT_FALSE(folder.UpdateFile());
    // WriteError keeps the errno of the failed write, here the one from opening a directory for
    // writing.
    EXPECT_EQ(folder.WriteError(), EISDIR);
}

// How often a file was closed after writing since the watch began.
class TWriteCloses {
public:
    // The descriptor is non-blocking so Take can drain it without waiting, and only IN_CLOSE_WRITE
    // on the path is watched. The constructor throws when inotify cannot be set up or the path
    // cannot be watched.
    explicit TWriteCloses(const std::string& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ < 0 || ::inotify_add_watch(fd_, path.c_str(), IN_CLOSE_WRITE) < 0)
            throw std::runtime_error("cannot watch " + path);
    }
    ~TWriteCloses() { ::close(fd_); }
    // Copying is deleted because the destructor closes fd_, and two copies would close it twice.
    TWriteCloses(const TWriteCloses&) = delete;
    TWriteCloses& operator=(const TWriteCloses&) = delete;
    // The closes queued since the last call (the kernel queues each before close returns).
    int Take()
    {
        // The buffer is aligned so each event header can be read in place.
        alignas(inotify_event) char buf[4096];
        int n = 0;
        // Reading stops once the non-blocking descriptor has nothing left and read returns -1.
        for (ssize_t got; (got = ::read(fd_, buf, sizeof buf)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                n += (e->mask & IN_CLOSE_WRITE) != 0;
                // Each record is a header followed by len bytes of name, so this steps to the next
                // record.
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        return n;
    }

private:
    int fd_;
};

// A failed write is reported once; the end of the object does not try it again (a device or a FIFO
// would get a second copy), unless something changed after the failure.
TEST_F(IniFileTest, AFailedUpdateIsNotWrittenAgainWhenTheFileGoes)
{
    // /dev/full fails every write with ENOSPC, which gives a repeatable write failure on a device.
    const std::string full = test::SafeDevice("/dev/full");
    TWriteCloses closes(full);
    {
        TIniFile ini(full, TIniMode::Update);
        ini.WriteString("A", "b", "c");
        EXPECT_FALSE(ini.UpdateFile());
        EXPECT_EQ(ini.WriteError(), ENOSPC);
        // One close after writing means UpdateFile made exactly one attempt.
        EXPECT_EQ(closes.Take(), 1);
    }
    // The destructor makes no attempt because nothing changed after the failure.
    EXPECT_EQ(closes.Take(), 0) << "no second attempt";
    {
        TIniFile ini(full, TIniMode::Update);
        ini.WriteString("A", "b", "c");
        EXPECT_FALSE(ini.UpdateFile());
        // A change after the failure makes the destructor try once more, as the final count of one
        // shows.
        ini.WriteString("A", "d", "e");
        EXPECT_EQ(closes.Take(), 1);
    }
    EXPECT_EQ(closes.Take(), 1) << "the later change is written at the end";
}

}  // namespace
}  // namespace axo
