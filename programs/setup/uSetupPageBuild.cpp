/*
 * Builds the pieces the set-up pages share: named buttons and validated edits, combo item lists
 * that start with the translated "Off", and an error box that returns false. TGiveWayArea is a
 * frameless scroll area that asks for its content's size while there is room and shrinks to a few
 * text lines when it must. GiveWayAboveLastRow moves a panel's upper rows into such an area.
 * HeightWithoutGivingWay and TitleBarHeight measure a window for sizing it.
 */
#include "programs/setup/uSetupPageBuild.h"

#include "common/uAxoDlg1V0.h"
#include "common/uLangText.h"
#include "common/uQtText.h"
#include "common/uWidgetBuild.h"
#include "programs/setup/uSetupTexts.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QVBoxLayout>

#include <algorithm>

namespace axo::setup {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = MakeButton(parent, name);
    b->setText(caption);
    return b;
}

QPushButton* Button(QWidget* parent, const char* name, const std::string& caption)
{
    // The std::string and const char* overloads only convert the caption and call the QString
    // overload.
    return Button(parent, name, Q(caption));
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    return Button(parent, name, QString::fromUtf8(caption));
}

TValidateEdit* Edit(QWidget* parent, const char* name, TValidateMode mode, int maxLength)
{
    auto* e = MakeNamed<TValidateEdit>(parent, name);
    e->SetMode(mode);
    // Zero or a negative length leaves the edit's own maximum length in place.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

TValidateEdit* NumberEdit(QWidget* parent, const char* name, int maxLength)
{
    return Edit(parent, name, TValidateMode::vmUnsigned, maxLength);
}

QGridLayout* GroupGrid(QGroupBox* box)
{
    return new QGridLayout(box);
}

QStringList Items(std::initializer_list<const char*> fixed)
{
    // The translated "Off" is always item 0, so the fixed items start at index 1.
    QStringList out{L(text::Off)};
    for (const char* f : fixed)
        out << QString::fromUtf8(f);
    return out;
}

bool Refuse(const TTextRef& message)
{
    AxoDlg().ShowError(LoadLangString(message));
    return false;
}

namespace {
// The lines of text the area keeps at the least.
constexpr int kGiveWayLines = 4;
}  // namespace

TGiveWayArea::TGiveWayArea(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The content is resized to the viewport, so only vertical scrolling is left; the horizontal
    // bar is switched off because the width hint already leaves room.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both the viewport and the content unfilled, the page's background shows through the
    // area.
    viewport()->setAutoFillBackground(false);
}

void TGiveWayArea::SetContent(QWidget* content)
{
    setWidget(content);
    content->setAutoFillBackground(false);
}

bool TGiveWayArea::viewportEvent(QEvent* event)
{
    // The content shows or hides rows: the page makes room for its new size.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::viewportEvent(event);
}

QSize TGiveWayArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    // expandedTo keeps the hint at least as large as the minimum, including the room kept for the
    // scroll bar.
    return widget()->sizeHint().expandedTo(minimumSizeHint());
}

QSize TGiveWayArea::minimumSizeHint() const
{
    if (!widget())
        return QScrollArea::minimumSizeHint();
    const QSize content = widget()->minimumSizeHint();
    // Room for the scroll bar beside the content, so that it never covers a control.
    const int width = content.width() + verticalScrollBar()->sizeHint().width();
    if (!givingWay_)
        return {width, content.height()};
    // With a font height of 15 px the cap is 60 px: content wanting 300 px asks for 60, content
    // wanting 40 px asks for 40.
    return {width, std::min(content.height(), kGiveWayLines * fontMetrics().height())};
}

void TGiveWayArea::SetGivingWay(bool on)
{
    // Each layout from here up to the window is told its hint changed, because a change in this
    // area alone would not make the window size itself again.
    givingWay_ = on;
    // Every layout up to the window asks again.
    for (QWidget* w = this; w && !w->isWindow(); w = w->parentWidget())
        w->updateGeometry();
}

int HeightWithoutGivingWay(QWidget* window)
{
    const QList<TGiveWayArea*> areas = window->findChildren<TGiveWayArea*>();
    for (TGiveWayArea* a : areas)
        a->SetGivingWay(false);
    // Measured while every area asks for its full content height; afterwards all areas are set
    // back to giving way, whatever they were before.
    const int height = window->minimumSizeHint().height();
    for (TGiveWayArea* a : areas)
        a->SetGivingWay(true);
    return height;
}

int TitleBarHeight(const QWidget* window)
{
    QStyleOptionTitleBar option;
    // The option takes the window's state and font, and the window's flags decide which title bar
    // the style measures.
    option.initFrom(window);
    option.titleBarFlags = window->windowFlags();
    return window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, window);
}

void GiveWayAboveLastRow(QWidget* panel)
{
    auto* v = qobject_cast<QVBoxLayout*>(panel->layout());
    // A layout other than a QVBoxLayout, or one with no row above the last, is left as it is.
    if (!v || v->count() < 2)
        return;
    auto* content = new QWidget;
    content->setObjectName(panel->objectName() + "Rows");
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(v->spacing());
    // Moves every item except the last, in order and with its stretch, so the rows keep their
    // layout inside the area.
    while (v->count() > 1) {
        const int stretch = v->stretch(0);
        QLayoutItem* item = v->takeAt(0);
        if (QWidget* w = item->widget()) {
            rows->addWidget(w, stretch, item->alignment());
            // addWidget has made its own item for the widget, so the old item is deleted.
            delete item;
        } else if (QLayout* l = item->layout()) {
            // The layout is taken from its old parent first so that rows can adopt it.
            l->setParent(nullptr);
            rows->addLayout(l, stretch);
        } else {
            // A spacer or other item moves as it is, and its stretch is set after it has been
            // added.
            rows->addItem(item);
            rows->setStretch(rows->count() - 1, stretch);
        }
    }
    auto* area = new TGiveWayArea(panel);
    area->setObjectName(panel->objectName() + "Area");
    area->SetContent(content);
    // Placed at index 0 with stretch 1, the area takes the spare height while the last row stays
    // below it.
    v->insertWidget(0, area, 1);
}

}  // namespace axo::setup
