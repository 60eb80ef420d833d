// The viewer's Save page: the progress of the save thread and the button that cancels it; and the
// file name the viewer proposes for a new data file.
#pragma once

#include "common/uAxoDateTime.h"

#include <string>

class QProgressBar;
class QPushButton;
class QWidget;

namespace axo::online {

class TOnlineSavePage {
public:
    // Builds the page's controls on the notebook page.
    explicit TOnlineSavePage(QWidget& page);

    void SetTexts();
    // The page as it opens: no progress yet.
    void Reset();
    void SetProgress(long long percent);
    int Progress() const;

    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnCancel = nullptr;
};

// The folder part of the last data-file name (the program's path when there is none), "AXO_", the
// start time as "yymmdd_hhnnss" and the data-file extension. A name without a trailing separator
// counts as a file, so its folder is the parent.
std::string ProposedDataFileName(const std::string& dataFileName, TDateTime startTime);

}  // namespace axo::online
