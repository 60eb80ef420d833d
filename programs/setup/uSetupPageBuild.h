// The controls the set-up windows' pages build alike: a push button with its caption, a validated
// edit of a mode and length, the grid inside a group box, a combo's items after "Off" and the
// refusal of a value.
#pragma once

#include "common/uValidateEdit1V0.h"

#include "common/uLangText.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

#include <string>

class QGridLayout;
class QGroupBox;
class QPushButton;
class QWidget;

namespace axo::setup {

// A push button that Enter presses while it has the focus.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption);
QPushButton* Button(QWidget* parent, const char* name, const std::string& caption);
QPushButton* Button(QWidget* parent, const char* name, const char* caption);
// A validated edit of the mode; a maxLength of 0 leaves the length free.
TValidateEdit* Edit(QWidget* parent, const char* name, TValidateMode mode, int maxLength);
// An edit for digits only.
TValidateEdit* NumberEdit(QWidget* parent, const char* name, int maxLength);
QGridLayout* GroupGrid(QGroupBox* box);
// The "Off" item (translated) followed by the fixed items.
QStringList Items(std::initializer_list<const char*> fixed);
// Shows the message as an error; false, for the check that refuses a value.
bool Refuse(const TTextRef& message);

}  // namespace axo::setup
