// Makers for the controls that windows build in code: every control gets its object name, so a
// test finds it by the name its window gives it.
#pragma once

#include <QWidget>

#include <initializer_list>

class QAction;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimeEdit;
class QToolButton;

namespace axo {

// A control of any kind under its parent, with its object name.
template <class W>
W* MakeNamed(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

// The same with a name made at run time.
template <class W>
W* MakeNamed(QWidget* parent, const QString& name)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

// A control made elsewhere, given its object name.
template <class W>
W* Named(W* w, const char* name)
{
    w->setObjectName(name);
    return w;
}

// The same with its text: a label's, a button's or a box's.
template <class W>
W* MakeNamed(QWidget* parent, const char* name, const QString& text)
{
    auto* w = MakeNamed<W>(parent, name);
    w->setText(text);
    return w;
}

// A push button that Enter presses while it has the focus, as in a dialog.
QPushButton* MakeButton(QWidget* parent, const char* name);
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text);
QLabel* MakeLabel(QWidget* parent, const char* name);
// A small button beside another control that takes no focus, as a speed button: Tab passes it and
// Return in the control beside it is not its.
QToolButton* MakeSpeedButton(QWidget* parent, const char* name);
// The speed button that searches the ports again, with the reload icon.
QToolButton* MakeRefreshButton(QWidget* parent, const char* name);
// A menu item at the end of the menu, without text until the window gives it its caption.
QAction* MakeAction(QMenu* menu, const char* name, bool checkable = false);
// A text editor without line wrap: its lines are read from the left.
QPlainTextEdit* MakeEditor(QWidget* parent, const char* name, bool readOnly);
// A date field with a calendar to drop down, in its default format. Like every picker made here it is
// one Tab stop: the arrow keys go from day to month to year, Tab goes on to the next control.
QDateEdit* MakeDateField(QWidget* parent, const char* name);
// A date picker in the regional short date format (date-time kind 4), with a calendar to drop down.
QDateEdit* MakeDatePicker(QWidget* parent, const char* name);
// A time picker showing hours and minutes (date-time kind 5, "HH:mm").
QTimeEdit* MakeTimePicker(QWidget* parent, const char* name);
// A progress meter from 0 to 100 % that shows its percent.
QProgressBar* MakeMeter(QWidget* parent, const char* name);
// The buttons in a row at the right, in the given order.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);
// Every group box in root keeps its rows together right below its caption: a small top margin, and
// the height a group has beyond its rows stays below them (a row that grows still takes it). Called
// once the groups have their layouts.
void KeepGroupRowsAtTop(QWidget* root);

}  // namespace axo
