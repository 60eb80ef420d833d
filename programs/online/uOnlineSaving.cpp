/*
 * Runs the viewer's save and template commands. SaveAs copies the settings, switches to the Save
 * page and starts a save thread. The thread's messages reach Message, which moves the progress bar
 * and, at the end, drops the job handle, returns to the Online page and shows any failure. Running
 * holds only while a handle is held and its state is not Finished. Templates are read into the
 * settings, either whole or, from the Search page, only to tick channels.
 */
#include "programs/online/uOnlineSaving.h"

#include "common/uAxoDlg1V0.h"
#include "common/uFiles1V1.h"
#include "datafiles/uChannelSettings.h"
#include "datafiles/uSaveFileThread.h"
#include "link/uExceptions1V0.h"
#include "platform/uOutputFile.h"
#include "programs/online/uOnlineConfig.h"
#include "programs/online/uOnlinePages.h"
#include "programs/online/uOnlineSavePage.h"
#include "programs/online/uOnlineTexts.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace axo::online {

TOnlineSaving::TOnlineSaving(QWidget& page, std::function<void(int page)> showPage)
    : page_(std::make_unique<TOnlineSavePage>(page)), showPage_(std::move(showPage))
{
}

TOnlineSaving::~TOnlineSaving() = default;

void TOnlineSaving::EnterPage()
{
    page_->Reset();
    page_->btnCancel->setFocus();  // the one command the page offers
}

bool TOnlineSaving::Running() const
{
    return !saveJob_.Empty() && saveJob_.State() != TJobState::Finished;
}

int TOnlineSaving::Progress() const
{
    return page_->Progress();
}

void TOnlineSaving::SetFileNames(const std::string& dataFileName, const std::string& templateFileName)
{
    dataFileName_ = dataFileName;
    templateFileName_ = templateFileName;
}

void TOnlineSaving::SaveAs(TWindowHandle window, TSettings& settings, const IOnlineLogger& logger)
{
    if (Running())
        return;
    std::string fileName = ProposedDataFileName(dataFileName_, settings.StartTime);
    if (!AxoDlg().SaveDataFileDialog(fileName, false))
        return;
    QCoreApplication::processEvents();
    dataFileName_ = fileName;
    // The thread writes from a copy, so nothing it reads can change under it.
    TViewerSaveData data = TakeViewerSnapshot(settings, logger.LoggerName());
    showPage_(pgSave);
    try {
        auto thread = std::make_shared<TViewerSaveFileThread>(window);
        saveJob_ = thread->Handle();
        thread->Start(std::move(data), fileName);
    } catch (...) {
        // Creating or starting the thread failed: the handle is dropped, the Online page comes
        // back, and the exception goes on to the caller.
        saveJob_.Reset();
        showPage_(pgOnline);
        throw;
    }
}

void TOnlineSaving::Message(const TMessage& m)
{
    // WParam names the event. For svProgress, LParam is the percent, which the page clamps.
    switch (m.WParam) {
    case svProgress: page_->SetProgress(m.LParam); break;
    case svDone:
        // Done and failed both count as an end and drop the handle before the page changes.
        ++ended_;
        saveJob_.Reset();
        showPage_(pgOnline);
        break;
    case svFailed:
        ++ended_;
        saveJob_.Reset();
        showPage_(pgOnline);
        ShowFailure(m);
        break;
    default: break;
    }
}

void TOnlineSaving::ShowFailure(const TMessage& m) const
{
    const TJobFailure failure = FailureOf(m);
    // A failure carrying the cancel code counts as an end but shows no box.
    if (failure.Code == err::kCancelled)
        return;
    // A failure that names its file gets the file-not-written box instead of the generic error
    // text.
    if (const auto* file = m.DataAs<TSaveFailure>(); file && !file->FileName.empty()) {
        ShowFileNotWritten(file->FileName, file->Reason);
        return;
    }
    std::string message = ErrorText(failure);
    const std::string reason = LastExceptionMessage(m);
    // The exception's message is added on a new line only when the error text does not already
    // contain it, so it never shows twice.
    if (!reason.empty() && message.find(reason) == std::string::npos)
        message += "\n\r" + reason;
    AxoDlg().ShowError(message);
}

void TOnlineSaving::Cancel()
{
    try {
        saveJob_.Terminate();
    } catch (...) {
        // A thread that is already gone needs no request.
    }
}

void TOnlineSaving::WaitFinished(std::chrono::milliseconds bound)
{
    if (Running())
        saveJob_.WaitFinished(bound);
}

bool TOnlineSaving::ApplyTemplate(TSettings& settings, bool activeOnly) const
{
    // Only the TAxsSettings part is saved and put back. With activeOnly it is restored even on
    // success, so the load leaves its mark only outside that part.
    const TAxsSettings before = settings;
    try {
        settings.LoadTemplate(templateFileName_, activeOnly);
        // Ticking channels takes only the active flags: rate, time window and axes stay.
        if (activeOnly)
            static_cast<TAxsSettings&>(settings) = before;
        return true;
    } catch (const std::exception& e) {
        static_cast<TAxsSettings&>(settings) = before;
        AxoDlg().ShowError(LoadLangString(text::TemplateNotRead) + "\n\n" + e.what());
        return false;
    }
}

void TOnlineSaving::UseTemplate(int page, TSettings& settings, TChannelList& selected, const TChannelList& all,
                                QTreeWidget& list)
{
    std::string fileName = templateFileName_;
    if (!AxoDlg().OpenTemplateDialog(fileName))
        return;
    QCoreApplication::processEvents();
    // The chosen name is kept even when the file turns out to be missing below.
    templateFileName_ = fileName;
    // A file gone since the dialog has nothing to apply: the set-up stays as it is.
    if (!FileExists(fileName) && !DirExists(fileName))
        return;
    if (page == pgSearch) {
        PreselectFromTemplate(settings, selected, all, list);
    } else if (page == pgOnline) {
        if (ApplyTemplate(settings, false))
            settings.UpdateAxes();
    }
}

void TOnlineSaving::SaveTemplateAs(TSettings& settings) const
{
    std::string fileName = templateFileName_;
    if (!AxoDlg().SaveTemplateDialog(fileName, true))
        return;
    QCoreApplication::processEvents();
    try {
        settings.SaveTemplate(fileName);
    } catch (const EFileError& e) {
        // An EFileError without a file name falls back to the name chosen in the dialog.
        ShowFileNotWritten(e.FileName().empty() ? fileName : e.FileName(), e.Reason());
    } catch (const std::exception& e) {
        ShowFileNotWritten(fileName, e.what());
    }
}

void TOnlineSaving::PreselectFromTemplate(TSettings& settings, TChannelList& selected, const TChannelList& all,
                                          QTreeWidget& list) const
{
    struct TEmptyAfter {
        TChannelList& List;
        // The guard empties selected on every way out, including the early return and exceptions.
        ~TEmptyAfter() { List.Clear(); }
    } emptyAfter{selected};
    selected.Clear();
    // Every channel is put in selected before the template is applied. Afterwards, each channel's
    // Active flag decides its row's tick.
    for (int i = 0; i < all.Count(); ++i)
        selected.Add(all.GetChannel(i));
    if (!ApplyTemplate(settings, true))
        return;
    // Rows and channels are paired by index up to the shorter list: 8 channels and 6 rows tick
    // rows 0 to 5.
    const int n = std::min(selected.Count(), list.topLevelItemCount());
    for (int k = 0; k < n; ++k)
        list.topLevelItem(k)->setCheckState(0, selected.GetChannel(k).Active ? Qt::Checked : Qt::Unchecked);
}

void ShowFileNotWritten(const std::string& fileName, const std::string& reason)
{
    std::string text = LoadLangString(text::FileNotWritten);
    // Each argument goes into its own place, whatever its own text holds.
    std::size_t from = 0;
    for (const std::string& arg : {fileName, reason}) {
        const auto at = text.find("%s", from);
        if (at == std::string::npos)
            break;
        text.replace(at, 2, arg);
        // The search resumes past the inserted text, so a "%s" inside a file name stays as it is.
        // For "a%s.axd", the reason still lands in the second placeholder. Arguments beyond the
        // last placeholder are dropped.
        from = at + arg.size();
    }
    AxoDlg().ShowError(text);
}

}  // namespace axo::online
