#include "common/uWidgetBuild.h"

#include "common/uAxoDateTime.h"

#include <QAction>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimeEdit>
#include <QToolButton>

#include <algorithm>

namespace axo {

QPushButton* MakeButton(QWidget* parent, const char* name)
{
    auto* b = MakeNamed<QPushButton>(parent, name);
    b->setAutoDefault(true);
    return b;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = MakeButton(parent, name);
    b->setText(text);
    return b;
}

QAction* MakeAction(QMenu* menu, const char* name, bool checkable)
{
    QAction* a = menu->addAction(QString());
    a->setObjectName(name);
    a->setCheckable(checkable);
    return a;
}

QLabel* MakeLabel(QWidget* parent, const char* name)
{
    return MakeNamed<QLabel>(parent, name);
}

QPlainTextEdit* MakeEditor(QWidget* parent, const char* name, bool readOnly)
{
    auto* e = MakeNamed<QPlainTextEdit>(parent, name);
    e->setReadOnly(readOnly);
    e->setLineWrapMode(QPlainTextEdit::NoWrap);
    return e;
}

QToolButton* MakeSpeedButton(QWidget* parent, const char* name)
{
    auto* b = MakeNamed<QToolButton>(parent, name);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QToolButton* MakeRefreshButton(QWidget* parent, const char* name)
{
    auto* b = MakeSpeedButton(parent, name);
    b->setIcon(b->style()->standardIcon(QStyle::SP_BrowserReload));
    return b;
}

namespace {

// Tab leaves the picker instead of going from one of its sections to the next, as the date-time
// picker of the platform does; the arrow keys still go from section to section.
template <class TEdit>
class TOneStopPicker : public TEdit {
public:
    using TEdit::TEdit;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

}  // namespace

QDateEdit* MakeDateField(QWidget* parent, const char* name)
{
    QDateEdit* p = Named(new TOneStopPicker<QDateEdit>(parent), name);
    p->setCalendarPopup(true);
    return p;
}

QDateEdit* MakeDatePicker(QWidget* parent, const char* name)
{
    QDateEdit* p = MakeDateField(parent, name);
    p->setDisplayFormat(QString::fromStdString(GetDateTimeFormat(4)));
    return p;
}

QTimeEdit* MakeTimePicker(QWidget* parent, const char* name)
{
    QTimeEdit* p = Named(new TOneStopPicker<QTimeEdit>(parent), name);
    p->setDisplayFormat(QString::fromStdString(GetDateTimeFormat(5)));
    return p;
}

QProgressBar* MakeMeter(QWidget* parent, const char* name)
{
    auto* m = MakeNamed<QProgressBar>(parent, name);
    m->setRange(0, 100);
    m->setValue(0);
    m->setTextVisible(true);
    return m;
}

namespace {
// The style's margin would put the first row a dozen pixels below the caption.
constexpr int kGroupTopMargin = 3;
}  // namespace

void KeepGroupRowsAtTop(QWidget* root)
{
    for (QGroupBox* g : root->findChildren<QGroupBox*>()) {
        QLayout* l = g->layout();
        if (!l)
            continue;
        const QMargins m = l->contentsMargins();
        l->setContentsMargins(m.left(), std::min(m.top(), kGroupTopMargin), m.right(), m.bottom());
        if (!(l->alignment() & Qt::AlignVertical_Mask))
            l->setAlignment(l->alignment() | Qt::AlignTop);
        // A box on a page not shown yet is not laid out again before it is shown: the size its
        // parent layouts keep of it would stay the one before the margin changed.
        g->updateGeometry();
    }
    for (QLayout* l : root->findChildren<QLayout*>())
        l->invalidate();
}

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (auto* b : buttons)
        row->addWidget(b);
    return row;
}

}  // namespace axo
