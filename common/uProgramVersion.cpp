#include "common/uProgramVersion.h"

#include "platform/uProcess.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace axo {
namespace {

class TTitleReport : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow() || w->windowType() != Qt::Window || qobject_cast<QDialog*>(w))
            return false;
        std::printf("title: %s\n", w->windowTitle().toUtf8().constData());
        std::fflush(stdout);
        // Nothing after the title: no idle step, no port search, no settings written.
        std::_Exit(0);
    }
};

void InstallTitleReport()
{
    const char* on = std::getenv("AXO_REPORT_TITLE");
    if (!on || !*on)
        return;
    auto* app = QCoreApplication::instance();
    app->installEventFilter(new TTitleReport(app));
}

}  // namespace

bool RegisterProgramVersion(TFileVersion version)
{
    SetProgramFileVersion(version);
    IgnoreBrokenPipes();
    qAddPreRoutine(InstallTitleReport);
    return true;
}

}  // namespace axo
