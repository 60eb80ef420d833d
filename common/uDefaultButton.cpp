#include "common/uDefaultButton.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace axo {

TDefaultButton::TDefaultButton(QWidget* window) : QObject(window), window_(window)
{
    window->installEventFilter(this);
}

void TDefaultButton::Set(QPushButton* button)
{
    if (button_ && button_ != button)
        button_->setDefault(false);
    button_ = button;
    if (button)
        button->setDefault(true);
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
