// The button a window draws as its default, and the one rule for Return in a window that is no
// dialog: Return pressed in a control that does not use it itself (a box, a text field, a check box,
// a tab) presses the default button, as in a dialog. A control that uses Return keeps it: a focused
// push button presses itself, a number field validates and swallows it, an editor of many lines
// breaks the line. A window without a default button draws none and Return presses nothing.
// The window draws one default button at a time: while another push button has the focus, that one
// is drawn as the default (it presses itself on Return) and the window's default is drawn again
// once the focus moves on.
#pragma once

#include <QObject>
#include <QPointer>

class QPushButton;
class QWidget;

namespace axo {

class TDefaultButton : public QObject {
public:
    // Watches the window's keys from now on; the window owns this object.
    explicit TDefaultButton(QWidget* window);

    // The default button from now on (drawn as the default, the one before no longer); none: no
    // default button.
    void Set(QPushButton* button);
    QPushButton* Button() const { return button_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Draws the default button as the default unless another push button of the window has the focus.
    void Draw();

    QWidget* window_;
    QPointer<QPushButton> button_;
};

}  // namespace axo
