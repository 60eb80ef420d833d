#include "common/uProgramVersion.h"

#include "common/uCloseOnSignal.h"
#include "platform/uProcess.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace axo {
namespace {

// Hands the first main window that shows to its report, then ends the process.
class TFirstWindowReport : public QObject {
public:
    TFirstWindowReport(QObject* parent, std::function<void(QWidget&)> report)
        : QObject(parent), report_(std::move(report))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow() || w->windowType() != Qt::Window || qobject_cast<QDialog*>(w))
            return false;
        report_(*w);
        std::fflush(stdout);
        std::_Exit(0);
    }

private:
    std::function<void(QWidget&)> report_;
};

void InstallTitleReport()
{
    const char* on = std::getenv("AXO_REPORT_TITLE");
    if (!on || !*on)
        return;
    ReportFirstMainWindowAndEnd([](QWidget& w) { std::printf("title: %s\n", w.windowTitle().toUtf8().constData()); });
}

}  // namespace

void ReportFirstMainWindowAndEnd(std::function<void(QWidget&)> report)
{
    auto* app = QCoreApplication::instance();
    app->installEventFilter(new TFirstWindowReport(app, std::move(report)));
}

bool RegisterProgramVersion(TFileVersion version)
{
    SetProgramFileVersion(version);
    IgnoreBrokenPipes();
    // The earliest point of every program: a signal from here on ends it as it plans to.
    TCloseOnSignal::CatchFromStart();
    qAddPreRoutine(InstallTitleReport);
    return true;
}

}  // namespace axo
