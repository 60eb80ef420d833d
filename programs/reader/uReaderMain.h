// The read-out wizard: one window on a notebook of seven pages. The user picks the port of a
// logger found by the port search, the reader thread reads the logger's recordings, the user picks
// recordings, the thread reads them, and the window saves them as data files and starts the
// follow-up programs. Driven by its buttons and by the events of the reader thread (WM_USER), the
// save thread (WM_USER+1) and the port search (WM_USER+2).
#pragma once

#include "datafiles/uMemoryFile.h"
#include "datafiles/uMemoryModul.h"
#include "link/uAppException.h"
#include "common/uWindowJob.h"
#include "link/uExceptions1V0.h"
#include "platform/uMessages.h"
#include "platform/uThread.h"
#include "programs/reader/uReaderConfig.h"
#include "programs/reader/uReaderFileNames.h"
#include "programs/reader/uReaderJobs.h"
#include "programs/reader/uTextRelay.h"

#include <QMainWindow>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPushButton;
class QStackedWidget;

namespace axo {
class TDefaultButton;
}

namespace axo::reader {

class TStartPage;
class TInfoPage;
class TFinishPage;
class TProgressPage;
class TReportPage;
class TSavePage;
class TNextPage;

// Notebook pages.
enum TReaderPage : int {
    pgStartIndex = 0,
    pgInfoIndex = 1,
    pgFinishIndex = 2,
    pgProgressIndex = 3,
    pgReportIndex = 4,
    pgSaveIndex = 5,
    pgNextIndex = 6,
};

// Close states.
inline constexpr int kCloseNone = 0;
inline constexpr int kCloseAsked = 1;
inline constexpr int kCloseNow = 10;

// The texts of the worker threads' callbacks reach the window as this message.
inline constexpr uint32_t kMsgReaderText = WM_USER + 50;

// The close timer, nominal milliseconds.
inline constexpr int kCloseTimerMs = 1000;

class TfrmMain : public QMainWindow {
public:
    TfrmMain(const TReaderConfig& config, TReaderServices services, QWidget* parent = nullptr);
    ~TfrmMain() override;
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    TWindowHandle Handle() const;
    const TReaderConfig& Config() const { return config_; }
    int PageIndex() const;
    int CloseState() const;
    const TModuls& Loggers() const { return *loggers_; }
    const TFiles& Files() const { return *files_; }
    bool ReaderRunning() const;
    bool SaverRunning() const;
    const std::string& Title() const { return title_; }
    const std::string& ApplicationTitle() const { return applicationTitle_; }

    void ShowPage(int page);
    void SetCaption(const std::string& t);
    void StartReader(const std::string& portName, const std::string& portText);
    void BuildRecordList();
    void OperationDone();
    void AddReportLine(const std::string& text);
    void AddResultLine(const std::string& text);
    void AppException(std::exception_ptr e);

    // Saving.
    void StartSave();
    void CollectFiles();
    void NameFilesAuto();
    void NameFilesAsk();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildPages();
    void ConnectHandlers();
    void FormCreate();

    // Buttons; the tests press them by their object names.
    void btnStartClick();
    void btnExitClick();
    void btnStartReportClick();
    void btnInfoSelectClick();
    void btnInfoDeselectClick();
    void btnInfoOKClick();
    void btnInfoCancelClick();
    void btnProgressCancelClick();
    void btnSaveCancelClick();
    void btnFinishOkClick();
    void btnReportOKClick();
    void btnNextContinueClick();
    void btnNextSaveClick();
    void btnNextCancelClick();
    void sbnInterfaceRefreshClick();

    void SetTexts();
    void SetupListColumns();
    void ApplicationEvents1Idle();
    void FormCloseQuery(bool& canClose);
    void FormDestroy();

    void Dispatch(const TMessage& m);
    void WMReader(const TMessage& m);
    void WMSaver(const TMessage& m);
    // The window's part of its jobs' sequence: the read and the save.
    void JobProgress(int64_t percent);
    void ReaderMessage(const TMessage& m);
    void ReadDone(TReaderJob job);
    TJobFailureReport ReadFailed(const TJobFailure& failure);
    void SaveDone();
    TJobFailureReport SaveFailed(const TJobFailure& failure);
    void WMPortSearch();
    void WMDeviceChange(const TMessage& m);
    void WMText();

    void Job1Decision();
    void StartJob(TReaderJob job);
    bool Closing() const { return job_.CloseAsked(); }
    bool SeveralLoggerMode() const;
    void SetBusyCursor(bool busy);
    void SetApplicationTitle(const std::string& text);
    void ShowTitle();
    QSize DefaultSize();
    void WidenFor(const QWidget* page, int controlWidth);
    void FitFinishPage();
    void SetDefaultButton(QPushButton* button);
    void StartFollowUpPrograms();
    // The box of a failed save: the file and the reason where a file failed, else the code's text.
    std::string SaveFailedText(const TJobFailure& failure) const;
    void ProcessMessages();
    TTextCallback TextCallback(int channel) const;
    template <class F>
    void Guarded(F&& f)
    {
        appException_.Guard(std::forward<F>(f));
    }
    TAppException appException_{[](int code) { return ErrorText(code); }, {err::kCancelled, err::kNamingCancelled}};

    const TReaderConfig& config_;
    TReaderServices services_;
    std::unique_ptr<TMessageWindow> messages_;
    std::shared_ptr<TTextRelay> texts_;
    std::unique_ptr<TDeviceNotify> deviceNotify_;

    // Shared with the thread that works on them, so they outlive a window closed under it.
    std::shared_ptr<TModuls> loggers_;
    std::shared_ptr<TFiles> files_;
    // The read or the save, whichever runs (one at a time).
    TWindowJob job_;
    std::optional<std::string> askFolder_;

    std::string title_;
    std::string caption_;
    std::string applicationTitle_;
    std::string readPort_;
    int switchCount_ = 0;
    bool dropList_ = false;
    bool idleArmed_ = false;
    bool busyCursor_ = false;

    QStackedWidget* Notebook = nullptr;
    TStartPage* pgStart = nullptr;
    TInfoPage* pgInfo = nullptr;
    TFinishPage* pgFinish = nullptr;
    TProgressPage* pgProgress = nullptr;
    TReportPage* pgReport = nullptr;
    TSavePage* pgSave = nullptr;
    TNextPage* pgNext = nullptr;

    // The page's default button; the window owns it.
    TDefaultButton* defaultButton_ = nullptr;
};

}  // namespace axo::reader
