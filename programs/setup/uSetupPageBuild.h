// The controls the set-up windows' pages build alike: a push button with its caption, a validated
// edit of a mode and length, the grid inside a group box, a combo's items after "Off" and the
// refusal of a value.
#pragma once

#include "common/uValidateEdit1V0.h"

#include "common/uLangText.h"

#include <QScrollArea>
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

// The part of a page that gives way on a short screen: as tall as its content wants while there is
// room, and scrolling it when the window is made shorter, down to a few lines. It draws nothing of
// its own, so at its full height the page looks as without it.
class TGiveWayArea : public QScrollArea {
public:
    explicit TGiveWayArea(QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The content, whose background is the page's.
    void SetContent(QWidget* content);
    // Off: the area asks for its content's whole minimum height, as a page without it would.
    void SetGivingWay(bool on);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    bool givingWay_ = true;
};

// The height the window's layout needs when no TGiveWayArea in it gives way.
int HeightWithoutGivingWay(QWidget* window);
// The height of the title bar above a window, as its style draws one.
int TitleBarHeight(const QWidget* window);

// The rows of the panel's vertical layout above its last one (the row of the page's buttons) move
// into a TGiveWayArea, so the buttons stay in sight however short the window is made.
void GiveWayAboveLastRow(QWidget* panel);

}  // namespace axo::setup
