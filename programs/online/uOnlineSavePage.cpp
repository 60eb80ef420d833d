/*
 * Builds the Save page as a progress bar above a centred cancel button, keeps the bar within 0 to
 * 100, and proposes a data-file name from the last name and the start time.
 */
#include "programs/online/uOnlineSavePage.h"

#include "common/uFiles1V1.h"
#include "common/uLangText.h"
#include "common/uSettingsValues.h"
#include "common/uWidgetBuild.h"
#include "programs/online/uOnlineTexts.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace axo::online {

TOnlineSavePage::TOnlineSavePage(QWidget& page)
{
    ProgressBar1 = new QProgressBar(&page);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    btnCancel = MakeButton(&page, "btnCancel");
    auto* v = new QVBoxLayout(&page);
    v->addStretch(1);
    v->addWidget(ProgressBar1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnCancel);
    row->addStretch(1);
    v->addLayout(row);
    v->addStretch(1);
    SetTexts();
    Reset();
}

void TOnlineSavePage::SetTexts()
{
    btnCancel->setText(QString::fromStdString(LoadLangString(text::Cancel)));
}

void TOnlineSavePage::Reset()
{
    ProgressBar1->setValue(0);
}

void TOnlineSavePage::SetProgress(long long percent)
{
    // Percents are clamped before the cast, so 150 shows 100 and -5 shows 0, and a long long
    // beyond the int range is never truncated.
    ProgressBar1->setValue(static_cast<int>(std::clamp<long long>(percent, 0, 100)));
}

int TOnlineSavePage::Progress() const
{
    return ProgressBar1->value();
}

std::string ProposedDataFileName(const std::string& dataFileName, TDateTime startTime)
{
    const std::string base = dataFileName.empty() ? ProgramFileName() : dataFileName;
    const QDateTime dt = DateTimeToQDateTime(startTime);
    // An out-of-range start time names the file after the day zero of the date-times.
    const QDateTime stamp = dt.isValid() ? dt : DateTimeToQDateTime(-1);
    // The C locale keeps the stamp's digits and their order the same whatever the system's
    // language.
    const std::string time = QLocale::c().toString(stamp, QStringLiteral("yyMMdd_HHmmss")).toStdString();
    const auto cut = base.rfind('/');
    // Only '/' separates folders. A name without one gives an empty folder, so the proposal is
    // just the bare file name.
    const std::string folder = cut == std::string::npos ? std::string() : base.substr(0, cut + 1);
    return folder + "AXO_" + time + RegMain().DataFileExt;
}

}  // namespace axo::online
