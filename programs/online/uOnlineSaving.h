// The viewer's saving and templates: the save thread that writes what the chart shows as a data
// file, with its page and the file it failed on; the template in use, applied to the curves and
// axes or ticking channels on the Search page, and the chart's set-up saved as a template.
#pragma once

#include "platform/uMessages.h"
#include "platform/uThread.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QTreeWidget;
class QWidget;

namespace axo {
class TChannelList;
class TSettings;
}  // namespace axo

namespace axo::online {

class IOnlineLogger;
class TOnlineSavePage;

class TOnlineSaving {
public:
    // Builds the Save page on the notebook page; showPage shows a page of the window in state 0.
    TOnlineSaving(QWidget& page, std::function<void(int page)> showPage);
    ~TOnlineSaving();
    TOnlineSaving(const TOnlineSaving&) = delete;
    TOnlineSaving& operator=(const TOnlineSaving&) = delete;

    TOnlineSavePage& Page() const { return *page_; }
    // The page as it opens: no progress yet, the focus on its one command.
    void EnterPage();
    bool Running() const;
    int Progress() const;
    // The saves whose end (done, failed or cancelled) the window has handled.
    int Ended() const { return ended_; }
    const std::string& DataFileName() const { return dataFileName_; }
    const std::string& TemplateFileName() const { return templateFileName_; }
    // The names the window starts with: the data folder and the template of the settings.
    void SetFileNames(const std::string& dataFileName, const std::string& templateFileName);

    // Asks for the file name and starts the save thread on a copy of the chart; the Save page shows
    // until it ends. Nothing while a save runs.
    void SaveAs(TWindowHandle window, TSettings& settings, const IOnlineLogger& logger);
    // A message of the save thread: progress, or its end, back on the stopped Online page.
    void Message(const TMessage& m);
    void Cancel();
    // A bounded time for a running save to finish its file.
    void WaitFinished(std::chrono::milliseconds bound);

    // Applies the template in use; after a read error the error is shown, nothing changed, false.
    bool ApplyTemplate(TSettings& settings, bool activeOnly) const;
    // Asks for a template and applies it to the page shown: ticks on the Search page, curves and
    // axes on the Online page.
    void UseTemplate(int page, TSettings& settings, TChannelList& selected, const TChannelList& all, QTreeWidget& list);
    void SaveTemplateAs(TSettings& settings) const;
    // Ticks the channels the template holds as active; the selection stays empty.
    void PreselectFromTemplate(TSettings& settings, TChannelList& selected, const TChannelList& all,
                               QTreeWidget& list) const;

private:
    // The failure the save's message carries.
    void ShowFailure(const TMessage& m) const;

    std::unique_ptr<TOnlineSavePage> page_;
    std::function<void(int page)> showPage_;
    TJobHandle saveJob_;
    int ended_ = 0;
    std::string dataFileName_;
    std::string templateFileName_;
};

// The error box of a file that a save could not create or write.
void ShowFileNotWritten(const std::string& fileName, const std::string& reason);

}  // namespace axo::online
