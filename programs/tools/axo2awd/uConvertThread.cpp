#include "programs/tools/axo2awd/uConvertThread.h"

#include "common/uAnsiText.h"
#include "common/uAxoDateTime.h"
#include "datafiles/uDataFile1V0.h"
#include "loggers/uLoggerTime.h"
#include "platform/uOutputFile.h"
#include "programs/tools/axo2awd/uAwdTexts.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace axo::awd {
namespace {

constexpr std::size_t kOutBuffer = 64 * 1024;

std::string WithArg(std::string_view templ, std::string_view arg)
{
    std::string s(templ);
    if (const auto at = s.find("%s"); at != std::string::npos)
        s.replace(at, 2, arg);
    return s;
}

// Both names exist and are one file (the same name written otherwise, a hard or symbolic link).
bool SameExistingFile(const std::string& a, const std::string& b)
{
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The output text file, written as every file the user names is. What was written stays under the
// output's name only when the conversion is cancelled or its input is damaged; a write that fails
// leaves the old file as it was, and a conversion that wrote nothing leaves the output alone.
class TAwdOutput {
public:
    bool Create(const std::string& fileName)
    {
        buffer_.reserve(kOutBuffer + 256);
        return file_.Create(fileName, TPartialOutput::Remove);
    }

    // Texts are UTF-8 inside the program and the file's own Windows-1252 bytes on disk.
    void WriteText(std::string_view utf8) { buffer_ += Utf8ToWin1252(utf8); }
    // Plain ASCII; the hot path of the value lines.
    std::string& Line() { return buffer_; }
    void EndLine()
    {
        buffer_ += "\r\n";
        if (buffer_.size() >= kOutBuffer)
            Flush();
    }

    bool Failed() const { return file_.Error() != 0; }
    bool WroteNothing() const { return !flushed_ && buffer_.empty(); }
    // The output's name and the system's reason of its failure.
    std::string FailureLine() const { return file_.FileName() + ": " + file_.Reason(); }

    // Puts what was written under the output's name; false when anything did not reach the file.
    bool Close()
    {
        const bool flushed = Flush();
        // A failure from here on (the sync to the disk, the rename) is one of writing.
        file_.SetPartial(TPartialOutput::Remove);
        return file_.Close() && flushed;
    }
    // Leaves the output as it was before the conversion.
    void Discard() { file_.Discard(); }

private:
    bool Flush()
    {
        if (buffer_.empty())
            return !Failed();
        const bool ok = file_.Write(buffer_);
        buffer_.clear();
        if (ok && !flushed_) {
            flushed_ = true;
            // From the first lines on, a conversion the process end cuts short keeps them.
            file_.SetPartial(TPartialOutput::Keep);
        } else if (!ok) {
            file_.SetPartial(TPartialOutput::Remove);
        }
        return ok;
    }

    TOutputFile file_;
    std::string buffer_;
    bool flushed_ = false;
};

struct TAwdData {
    std::string Text;
    bool Known = false;
};

// The header lines and the column state of one conversion.
class TAwdConversion {
public:
    TAwdConversion(TDataFile& input, TAwdOutput& output, const TConvertParams& params)
        : input_(input), output_(output), params_(params),
          channelName_(kAwdChannelNames[static_cast<std::size_t>(ClampChannelChoice(params.Select))])
    {
    }

    int LinesWritten() const { return lines_; }

    // One block after the header; raises EReadError when its content ends in the middle of a value.
    void Block()
    {
        switch (static_cast<TDataBlockType>(input_.BlockType())) {
        case TDataBlockType::StartTimeBlock: StartTime(); break;
        case TDataBlockType::ModuleBlock: Module(); break;
        case TDataBlockType::LoggerNameBlock: LoggerName(); break;
        case TDataBlockType::ChannelNameBlock: ChannelNames(); break;
        case TDataBlockType::DataBlock: Rows(); break;
        default: break;
        }
    }

private:
    void StartTime()
    {
        const double instant = kDate2000 + input_.ReadDouble();
        header_[1] = {FormatDateTimeKind(4, instant), true};
        header_[2] = {FormatDateTimeKind(2, instant), true};
        WriteHeader();
    }

    void Module()
    {
        if (!header_[5].Known) {
            const std::string s = input_.ReadString();
            if (s.size() > 3 && s.starts_with("AXO"))
                header_[5] = {s.substr(3), true};
        }
        WriteHeader();
    }

    void LoggerName()
    {
        if (header_[5].Known)
            return;
        header_[5] = {input_.ReadString(), true};
        WriteHeader();
    }

    void ChannelNames()
    {
        int column = 0;
        while (input_.BlockPosition() + 1 < input_.BlockSize()) {
            const std::string name = input_.ReadString();
            ++column;
            if (name == channelName_)
                channelColumn_ = column;
            if (name == kMarkerChannelName)
                markerColumn_ = column;
        }
        width_ = column;
    }

    void Rows()
    {
        bool markerPending = false;
        while (input_.BlockPosition() + 1 < input_.BlockSize()) {
            (void)input_.ReadDouble();
            bool hasValue = false;
            double out = 0;
            for (int column = 1; column <= width_; ++column) {
                const float v = input_.ReadSingle();
                if (column == channelColumn_ && !std::isnan(v)) {
                    out = static_cast<double>(v) > params_.Limit ? static_cast<double>(v) * params_.Gain : 0.0;
                    hasValue = true;
                } else if (column == markerColumn_ && !std::isnan(v) && v != 0) {
                    markerPending = true;
                }
            }
            if (!hasValue)
                continue;
            ++lines_;
            AppendAwdValue(output_.Line(), out);
            if (markerPending) {
                markerPending = false;
                output_.Line() += " M";
            }
            output_.EndLine();
        }
    }

    void WriteHeader()
    {
        if (headerWritten_)
            return;
        for (const TAwdData& line : header_)
            if (!line.Known)
                return;
        for (std::size_t i = 0; i < header_.size(); ++i) {
            if (i == 5)
                output_.WriteText("v");
            output_.WriteText(header_[i].Text);
            output_.EndLine();
        }
        headerWritten_ = true;
    }

    TDataFile& input_;
    TAwdOutput& output_;
    const TConvertParams& params_;
    std::string_view channelName_;
    std::array<TAwdData, 7> header_{
        {{"QRT", true}, {"", false}, {"", false}, {"4", true}, {"0", true}, {"", false}, {"", true}}};
    bool headerWritten_ = false;
    int channelColumn_ = -1;
    int markerColumn_ = -1;
    int width_ = 0;
    int lines_ = 0;
};

}  // namespace

int ClampChannelChoice(int select)
{
    return select < 0 ? 0 : select > 3 ? 3 : select;
}

void AppendAwdValue(std::string& out, double value)
{
    if (std::isnan(value)) {
        out += "NAN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-INF" : "INF";
        return;
    }
    double r = std::round(value);
    if (r == 0)
        r = 0;  // no "-0"
    char buf[400];
    if (std::fabs(r) < 9.0e18) {
        const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(r));
        out.append(buf, res.ptr);
    } else {
        const auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 0);
        out.append(buf, res.ptr);
    }
}

std::string FormatAwdValue(double value)
{
    std::string s;
    AppendAwdValue(s, value);
    return s;
}

TJobHandle TConvertThread::Start(TConvertParams params, TAwdReport report)
{
    auto thread = std::make_shared<TConvertThread>(std::move(params), std::move(report));
    TJobHandle handle = thread->Handle();
    thread->Resume();
    return handle;
}

TConvertThread::TConvertThread(TConvertParams params, TAwdReport report)
    : report_(std::move(report)), params_(std::move(params))
{
}

void TConvertThread::Report(int status, const std::string& text)
{
    status_ = status;
    text_ = text;
    if (report_)
        SynchronizeCall([this] { report_(status_, text_); });
}

void TConvertThread::Execute()
{
    int status = awdFailed;
    try {
        status = Convert();
    } catch (...) {
        status = awdFailed;
    }
    Report(status, {});
}

int TConvertThread::Convert()
{
    const TConvertParams& p = params_;
    // The input must never be the output: not by name, and not as one file under two names.
    if (p.InputFile == p.OutputFile || SameExistingFile(p.InputFile, p.OutputFile)) {
        Report(awdText, text::SameFile);
        return awdSameFile;
    }

    std::unique_ptr<TDataFile> input;
    bool valid = false;
    try {
        input = TDataFile::Open(p.InputFile);
        valid = input->IsValidFile();
    } catch (const std::exception& e) {
        std::string text = WithArg(text::InputError, p.InputFile);
        if (const auto* f = dynamic_cast<const EFileError*>(&e); f && !f->Reason().empty())
            text += "\n" + p.InputFile + ": " + f->Reason();
        Report(awdText, text);
        return awdInputError;
    }
    if (!valid) {
        // Not a data file: said as a failure, never left under the last file's success.
        Report(awdText, text::Failed);
        return awdFailed;
    }

    TAwdOutput output;
    if (!output.Create(p.OutputFile)) {
        Report(awdText, WithArg(text::OutputError, p.OutputFile) + "\n" + output.FailureLine());
        return awdOutputError;
    }

    TAwdConversion conversion(*input, output, p);
    int status = awdDone;
    try {
        int blocks = 0;
        for (;;) {
            if (!input->NextBlock()) {
                // A damaged file keeps the lines read so far but does not count as converted.
                status = input->EndedCleanly() ? awdDone : awdFailed;
                break;
            }
            if (Terminated()) {
                status = awdCancelled;
                break;
            }
            ++blocks;
            Report(awdText, WithArg(text::BlockRead, std::to_string(blocks)));
            conversion.Block();
            if (output.Failed())
                break;
        }
    } catch (const std::exception&) {
        // A block whose content ends in the middle of a value: the input is damaged.
        status = awdFailed;
    }
    input.reset();
    std::string failure;
    if (output.Failed()) {
        status = awdFailed;
        failure = output.FailureLine();
        output.Discard();
    } else if (output.WroteNothing()) {
        output.Discard();
    } else if (!output.Close()) {
        status = awdFailed;
        failure = output.FailureLine();
    }

    switch (status) {
    case awdDone: Report(awdText, WithArg(text::Converted, std::to_string(conversion.LinesWritten()))); break;
    case awdCancelled: Report(awdText, text::Cancelled); break;
    default: Report(awdText, failure.empty() ? std::string(text::Failed) : text::Failed + ("\n" + failure)); break;
    }
    return status;
}

}  // namespace axo::awd
