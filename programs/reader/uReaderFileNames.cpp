/*
 * Turns each data file into a name on disk, made from the serial number of its first channel's
 * logger and the time of a first sample. The name also gets a number when it is already used on
 * disk or by an earlier file of the same list. NameFilesAuto gives every file such a name in list
 * order. NameFilesAsk offers the same proposal in the save dialog and checks each chosen name with
 * TestChosenName. It also rejects a name that an earlier file already took. Files it passes over
 * are marked Skip and cleared once every file has been handled.
 */
#include "programs/reader/uReaderFileNames.h"

#include "common/uAxoDateTime.h"
#include "common/uAxoDlg1V0.h"
#include "common/uFiles1V1.h"
#include "common/uLangText.h"
#include "common/uSettingsValues.h"
#include "datafiles/uMemory.h"
#include "link/uExceptions1V0.h"
#include "loggers/uLoggerTime.h"
#include "platform/uOutputFile.h"
#include "programs/reader/uReaderLoggers.h"
#include "programs/reader/uReaderTexts.h"

#include <QLocale>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <filesystem>

namespace axo::reader {
namespace {

std::string DataFileExt()
{
    // The extension comes from the main settings, so every data file name ends with the extension
    // configured there.
    return RegMain().DataFileExt;
}

// Ticks are turned into days and counted from kDate2000. The pattern gives two digits each for
// year, month, day, hour, minute and second, for example "yyMMdd_HHmmss".
std::string FormatNameTime(int64_t ticks)
{
    const QDateTime dt = DateTimeToQDateTime(kDate2000 + TicksToDays(ticks));
    // A time that Qt cannot represent still yields a name of the usual shape and length.
    if (!dt.isValid())
        return "000101_000000";
    // The C locale keeps digits and separators the same whatever language the user runs.
    return QLocale::c().toString(dt, QStringLiteral("yyMMdd_HHmmss")).toStdString();
}

// Only the first "%s" is replaced, with the name taken as it is. A text without "%s" comes back
// unchanged.
std::string FillName(std::string text, const std::string& name)
{
    const auto pos = text.find("%s");
    if (pos != std::string::npos)
        text.replace(pos, 2, name);
    return text;
}

// A folder named by hand may lack its closing "/": the name still goes inside it, not beside it.
std::string InFolder(const std::string& folder, const std::string& name)
{
    // An empty folder leaves the bare name, so the name stays relative.
    return folder.empty() ? name : AddBackslash(folder) + name;
}

}  // namespace

// Null channels and channels without samples are passed over. Each remaining channel offers the
// time of its first sample. Latest keeps the largest of these times and any other rule keeps the
// smallest. Example: first samples at 100 and 50 give 100 under Latest and 50 otherwise.
int64_t FileNameTime(const TFile& file, TNameTime rule)
{
    std::optional<int64_t> t;
    for (const auto& ch : file) {
        if (!ch || ch->Count() == 0)
            continue;
        const int64_t first = ch->Samples().front().Time;
        if (!t || (rule == TNameTime::Latest ? first > *t : first < *t))
            t = first;
    }
    // A file whose channels hold no samples at all falls back to 0.
    return t.value_or(0);
}

std::string FileNameStem(const TFile& file, TNameTime rule)
{
    std::string serial;
    // The serial is taken from channel 0 only. A file with no channels, or with a null first
    // channel, gets an empty serial and the stem "AXO_" plus the time.
    const TDataChannel* first = file.Count() > 0 ? file.GetChannel(0) : nullptr;
    if (first) {
        const uint32_t s = LoggerSerial(first->Logger);
        serial = std::to_string(s);
        // Null channels are ignored here. Example: the first channel's logger has serial 1234 and
        // another channel's has 5678, which gives "AXOx1234_".
        const bool mixed =
            std::any_of(file.begin(), file.end(), [s](const auto& ch) { return ch && LoggerSerial(ch->Logger) != s; });
        if (mixed)
            serial = "x" + serial;
    }
    return "AXO" + serial + "_" + FormatNameTime(FileNameTime(file, rule));
}

std::vector<std::string> FileNamesOf(const TFiles& files)
{
    std::vector<std::string> names;
    // Null entries still get an empty string, so index i of the result always belongs to file i.
    for (const auto& f : files)
        names.push_back(f ? f->FileName : std::string());
    return names;
}

std::string MakeFileName(const TFiles& files, const std::string& folder, int index, TNameTime rule)
{
    // The check looks only at files before index. The files are named in list order, so these are
    // exactly the names already handed out in this pass. Files after index may still carry names
    // from an earlier pass, and those don't count.
    const auto givenBefore = [&files, index](const std::string& name) {
        for (int j = 0; j < index && j < files.Count(); ++j)
            if (files.GetFile(j)->FileName == name)
                return true;
        return false;
    };
    // The stem is placed inside the folder first. The uniqueness check then covers the full path
    // plus the extension, which is the same form that FileName is given.
    return MakeUniqueFileName(InFolder(folder, FileNameStem(*files.GetFile(index), rule)), DataFileExt(), givenBefore);
}

void NameFilesAuto(TFiles& files, const std::string& folder, TNameTime rule, const TProcessMessages& processMessages)
{
    // Naming runs in list order, so that MakeFileName can see the names given to the earlier
    // files.
    for (int i = 0; i < files.Count(); ++i) {
        if (processMessages)
            processMessages();
        TFile& file = *files.GetFile(i);
        file.FileName = MakeFileName(files, folder, i, rule);
        // The name was chosen so that nothing is on disk under it, and so it is marked free.
        file.FreeName = true;
    }
}

// Only TOutputTarget is switched on. Every case returns a TNameTest whose Error is 0 when the name
// may be used.
TNameTest TestChosenName(const std::string& name)
{
    switch (OutputTargetOf(name)) {
    case TOutputTarget::Device:
        // Opening a FIFO would wait for its reader, and a device may act on an open.
        return {};
    case TOutputTarget::Regular: {
        // The user agreed to replace it; the save writes it as any named file is written.
        const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return {errno};
        ::close(fd);
        // Free stays false here, so the save treats this name as replacing an existing file.
        return {};
    }
    case TOutputTarget::Missing: {
        // Made and removed again: a name under which nothing is complete stays free (a dangling link
        // names the file it points to; that file is tried, the link stays).
        const std::string target = OutputTargetName(name);
        // O_EXCL makes the open fail with EEXIST if something appears under the name between the
        // classification and this call. The name is then not reported as free.
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
        if (fd < 0)
            return {errno};
        ::close(fd);
        ::unlink(target.c_str());
        return {0, true};
    }
    // A directory reports EISDIR. Anything else in this class, or a stat that fails, reports
    // ENXIO.
    case TOutputTarget::Other: {
        struct stat st {};
        return {::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? EISDIR : ENXIO};
    }
    case TOutputTarget::Unknown: break;
    }
    struct stat st {};
    // For an unknown target, the system's own error is returned when stat fails. When stat
    // succeeds, EACCES stands in as the reason.
    return {::stat(name.c_str(), &st) != 0 ? errno : EACCES};
}

std::string FileNotCreatedText(const std::string& name, const std::string& reason)
{
    std::string text = FillName(LoadLangString(text::FileCannotBeCreated), name);
    // An empty reason adds no line, so the box then shows just the filled-in text.
    if (!reason.empty())
        text += "\n" + reason;
    return text;
}

void NameFilesAsk(TFiles& files, std::string& folder, TNameTime rule, const TProcessMessages& processMessages)
{
    // Once the user keeps the names given so far, every later file is skipped without asking.
    bool keepNamed = false;
    for (int k = 0; k < files.Count(); ++k) {
        TFile& file = *files.GetFile(k);
        if (keepNamed) {
            file.Skip = true;
            continue;
        }
        if (processMessages)
            processMessages();
        // The proposal for file k already avoids names given to the files before it and names on
        // disk. The user may still change it in the dialog.
        std::string name = MakeFileName(files, folder, k, rule);
        const bool chosen = AxoDlg().SaveDataFileDialog(name, false);
        if (!chosen) {
            // The question comes only from the second file on, when earlier names exist to keep.
            // Cancelling the very first file, or answering No, ends the whole naming with
            // kNamingCancelled.
            const bool keep =
                k > 0 &&
                AxoDlg().MessageDlg(LoadLangString(text::SaveNamedFiles), TMsgDlgType::mtConfirmation,
                                    {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes) == TModalResult::mrYes;
            if (!keep)
                throw EAxo(err::kNamingCancelled);
            keepNamed = true;
            file.Skip = true;
        } else {
            bool taken = false;
            // This catches a chosen name that matches an earlier file of this save, which the
            // dialog itself can't know about.
            for (int j = 0; j < k; ++j)
                taken = taken || files.GetFile(j)->FileName == name;
            // Two files of one save under one name would overwrite each other.
            const TNameTest test = taken ? TNameTest{EEXIST} : TestChosenName(name);
            // A rejected name skips this file after showing the system's reason, and the loop
            // moves on to the next file.
            if (test.Error == 0) {
                file.FileName = name;
                file.FreeName = test.Free;
            } else {
                file.Skip = true;
                AxoDlg().ShowError(FileNotCreatedText(name, SystemReason(test.Error)));
            }
        }
        // A cancelled dialog gives the bare proposal back: the folder stays.
        if (name.find('/') != std::string::npos)
            folder = GetFilePath(name);
    }
    // Every skipped file is cleared, whether the user cancelled it or its name failed the test.
    // Those files keep their place in the list.
    for (int k = files.Count() - 1; k >= 0; --k)
        if (files.GetFile(k)->Skip)
            files.GetFile(k)->Clear();
}

}  // namespace axo::reader
