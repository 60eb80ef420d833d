#include "common/uStatusArea.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace axo {
namespace {

constexpr int kSideMargin = 6;
constexpr int kLineMargin = 2;  // above and below the lines of a wrapped message
constexpr int kTextFlags = Qt::AlignLeading | Qt::AlignVCenter | Qt::TextWordWrap;

// The texts break their lines with "\r\n" and "\n\r" alike: each is one line break, and a carriage
// return left over would start the next line with a blank.
QString OneLineBreak(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

}  // namespace

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent)
{
    connect(this, &QStatusBar::messageChanged, this, [this](const QString& message) {
        setToolTip(message);
        FitHeight();
        update();
    });
}

QString TStatusBar::ShownMessage() const
{
    return OneLineBreak(currentMessage());
}

QRect TStatusBar::MessageRect() const
{
    int right = width() - kSideMargin;
    if (isSizeGripEnabled())
        right -= style()->pixelMetric(QStyle::PM_SizeGripSize, nullptr, this);
    return {kSideMargin, 0, std::max(0, right - kSideMargin), height()};
}

void TStatusBar::FitHeight()
{
    const QString message = ShownMessage();
    int needs = 0;
    if (!message.isEmpty()) {
        const QRect room = MessageRect();
        needs = fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), kTextFlags, message).height() +
                2 * kLineMargin;
    }
    // One line fits the bar's own height; only more lines make it taller.
    const int height = needs > QStatusBar::minimumSizeHint().height() ? needs : 0;
    const int old = minimumHeight();
    if (old == height)
        return;
    QWidget* w = window();
    const int before = w->height();
    setMinimumHeight(height);
    // A window not shown yet takes its size when it is.
    if (w == this || !w->layout() || !w->isVisible())
        return;
    // The window takes the new height now, so that what it grew by is known.
    w->layout()->activate();
    const bool sized = !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    if (w->height() > before) {
        grownBy_ = sized && before == grownTo_ ? grownBy_ + w->height() - before : w->height() - before;
        grownTo_ = w->height();
        return;
    }
    // A window the lines made taller is as tall as before them again, unless the user sized it since.
    if (height >= old || !sized || grownBy_ <= 0 || w->height() != grownTo_)
        return;
    const int shrink = std::min(grownBy_, old - std::max(height, QStatusBar::minimumSizeHint().height()));
    if (shrink <= 0)
        return;
    const bool userSized = w->testAttribute(Qt::WA_Resized);
    w->resize(w->width(), w->height() - shrink);
    w->setAttribute(Qt::WA_Resized, userSized);
    grownBy_ -= w->height() == grownTo_ - shrink ? shrink : grownBy_;
    grownTo_ = w->height();
}

void TStatusBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    // The frames of added widgets, as the plain status bar draws them.
    for (const QObject* child : children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        if (!w || !w->isVisible() || qobject_cast<const QSizeGrip*>(w))
            continue;
        opt.rect = w->geometry().adjusted(-1, -1, 1, 1);
        style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &opt, &p, w);
    }
    const QString message = ShownMessage();
    if (!message.isEmpty()) {
        p.setPen(palette().windowText().color());
        p.drawText(MessageRect(), kTextFlags, message);
    }
}

void TStatusBar::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        FitHeight();
}

void TStatusBar::changeEvent(QEvent* event)
{
    QStatusBar::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        FitHeight();
}

TStatusBox::TStatusBox(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setMargin(2);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    FitHeight();
}

void TStatusBox::SetStatus(const QString& text)
{
    setText(OneLineBreak(text));
    setToolTip(this->text());
    FitHeight();
}

void TStatusBox::FitHeight()
{
    // One line high when empty, as the edit it stands for.
    const int oneLine = fontMetrics().height() + 2 * (margin() + frameWidth());
    const int height = std::max(oneLine, text().isEmpty() ? 0 : heightForWidth(width()));
    if (minimumHeight() != height)
        setMinimumHeight(height);
}

void TStatusBox::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        FitHeight();
}

}  // namespace axo
