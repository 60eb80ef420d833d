#include "common/uDefaultButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace axo {

TDefaultButton::TDefaultButton(QWidget* window) : QObject(window), window_(window)
{
    window->installEventFilter(this);
    // Qt draws a focused push button that presses itself on Return as a default, and takes that
    // drawing from it again as it loses the focus, also from the window's default button.
    connect(qApp, &QApplication::focusChanged, this, [this] { Draw(); });
}

void TDefaultButton::Set(QPushButton* button)
{
    if (button_ && button_ != button)
        button_->setDefault(false);
    button_ = button;
    Draw();
}

void TDefaultButton::Draw()
{
    if (!button_)
        return;
    const auto* focused = qobject_cast<const QPushButton*>(QApplication::focusWidget());
    const bool givesWay = focused && focused != button_ && focused->autoDefault() && focused->window() == window_;
    if (button_->isDefault() == givesWay)
        button_->setDefault(!givesWay);
}

bool TDefaultButton::eventFilter(QObject* watched, QEvent* event)
{
    // A key reaches the window itself only when the focused control and its parents let it pass.
    if (watched != window_ || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (!button_ || !button_->isEnabled() || !button_->isVisibleTo(window_))
        return false;
    button_->click();
    return true;
}

}  // namespace axo
