// The colour cell of the viewer's curve table: paints a colour swatch in its cell and, while the
// cell is edited, puts a panel over it that shows the swatch and carries a square button; the
// button asks the owner for a new colour (OnGetColorEvent). The table keeps the colour only when
// the edit is saved.
#pragma once

#include "common/uColor.h"

#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <functional>

namespace axo::online {

// sender: the button pressed; color: in, the colour shown; out, the colour to edit on with.
using TGetColorEvent = std::function<void(QObject* sender, TColor& color)>;

class TMyTCColor;

class TMyTCColorButton : public QPushButton {
public:
    explicit TMyTCColorButton(QWidget* parent);
    const TMyTCColor* Cell = nullptr;

protected:
    // Before the button's own handling, which would take Tab for moving the focus.
    bool event(QEvent* event) override;
};

// The in-place editor: the swatch left of a square button at its right edge.
class TMyTCColorPanel : public QFrame {
public:
    explicit TMyTCColorPanel(QWidget* parent);

    const TMyTCColor* Cell = nullptr;
    TGetColorEvent OnGetColor;  // copied from the cell when editing starts
    TColor Color = clBlack;     // the colour being edited

    TMyTCColorButton* Button() const { return button_; }
    // From (5, 5) to (width - height - 5, height - 5): the area left of the button.
    QRect SwatchRect() const;
    // The button's click: asks the owner, then shows what it answered.
    void ColorRequest();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TMyTCColorButton* button_;
};

// The cell's data is the colour (TColor) under kColorRole; a cell without it paints an empty frame.
class TMyTCColor : public QStyledItemDelegate {
public:
    static constexpr int kColorRole = Qt::UserRole;

    explicit TMyTCColor(QObject* parent = nullptr);

    TGetColorEvent OnGetColorEvent;

    // The editor of the running edit; nullptr while not editing.
    TMyTCColorPanel* EditorControl() const { return editor_; }
    // The swatch of a cell: inset by 5 pixels on every side.
    static QRect SwatchRect(const QRect& cell);
    // Keys the table must have even while the editor has the focus (they move or end the edit).
    static bool TableKey(int key);
    // The swatch as both the cell and the editor draw it: black frame, filled when a colour is given.
    static void DrawSwatch(QPainter& painter, const QRect& swatch, const TColor* color);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

private:
    mutable QPointer<TMyTCColorPanel> editor_;
};

}  // namespace axo::online
