/*
 * Forwards to a plain action each control signal that Qt emits on the user's own actions rather
 * than on the program setting the control's state, dropping the signal's argument.
 */
#include "common/uKeptValue.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace axo {

void OnUserAction(QComboBox* control, std::function<void()> action)
{
    // The control is the connection's context, so the connection ends with the control.
    QObject::connect(control, &QComboBox::activated, control, [action = std::move(action)](int) { action(); });
}

void OnUserAction(QLineEdit* control, std::function<void()> action)
{
    QObject::connect(control, &QLineEdit::textEdited, control,
                     [action = std::move(action)](const QString&) { action(); });
}

void OnUserAction(QAbstractButton* control, std::function<void()> action)
{
    QObject::connect(control, &QAbstractButton::clicked, control, [action = std::move(action)](bool) { action(); });
}

}  // namespace axo
