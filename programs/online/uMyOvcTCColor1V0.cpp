/*
 * Paints the curve table's colour cells and supplies their in-place editor. The delegate paints a
 * framed swatch from the colour under kColorRole. For an edit it creates a panel holding a square
 * button and a copy of OnGetColorEvent. A click passes the panel's Color to that callback by
 * reference, and setModelData later writes the result back into the model. Keys that move or end
 * the edit are sent from the button to the panel. The panel ignores them so they go on to the
 * table. Each delegate remembers its open editor through a guarded pointer.
 */
#include "programs/online/uMyOvcTCColor1V0.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace axo::online {
namespace {

// The gap in pixels between a cell's or panel's edge and its swatch. Both SwatchRect functions use
// it.
constexpr int kInset = 5;

}  // namespace

// ---- Button ------------------------------------------------------------------------------------

TMyTCColorButton::TMyTCColorButton(QWidget* parent) : QPushButton(parent)
{
    setObjectName("btnColor");
    setFocusPolicy(Qt::ClickFocus);  // no tab stop
    setAutoDefault(false);
}

bool TMyTCColorButton::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress && parentWidget() &&
        TMyTCColor::TableKey(static_cast<QKeyEvent*>(event)->key())) {
        // Through the panel, where the table's editor filter sees it.
        QCoreApplication::sendEvent(parentWidget(), event);
        // Consumed here, so QPushButton's own handling never sees these keys.
        event->accept();
        return true;
    }
    return QPushButton::event(event);
}

// ---- Panel -------------------------------------------------------------------------------------

TMyTCColorPanel::TMyTCColorPanel(QWidget* parent) : QFrame(parent), button_(new TMyTCColorButton(this))
{
    setObjectName("pnlColor");
    setFrameShape(QFrame::NoFrame);
    // Focus given to the panel lands on the button, which sends table keys back to the panel.
    setFocusProxy(button_);
    QObject::connect(button_, &QPushButton::clicked, this, [this] { ColorRequest(); });
}

QRect TMyTCColorPanel::SwatchRect() const
{
    // For a 100x20 panel this gives (5,5) to (74,14), a 70x10 swatch that ends 5 pixels before the
    // button at x 80.
    return QRect(QPoint(kInset, kInset), QPoint(width() - height() - kInset - 1, height() - kInset - 1));
}

void TMyTCColorPanel::ColorRequest()
{
    if (!OnGetColor)
        return;
    // The callback may change Color through its reference; the model sees the new colour only when
    // the edit is committed.
    OnGetColor(button_, Color);
    update();
}

void TMyTCColorPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Keeps the button square at the right edge: on a 100x20 panel it covers x 80 to 99.
    button_->setGeometry(width() - height(), 0, height(), height());
}

void TMyTCColorPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    // Color is always passed, so the editor's swatch is always filled, black until set.
    TMyTCColor::DrawSwatch(painter, SwatchRect(), &Color);
}

void TMyTCColorPanel::keyPressEvent(QKeyEvent* event)
{
    if (TMyTCColor::TableKey(event->key())) {
        event->ignore();  // on to the table
        return;
    }
    QFrame::keyPressEvent(event);
}

// ---- Cell --------------------------------------------------------------------------------------

TMyTCColor::TMyTCColor(QObject* parent) : QStyledItemDelegate(parent) {}

QRect TMyTCColor::SwatchRect(const QRect& cell)
{
    // A 40x20 cell at (0,0) gives a 30x10 swatch at (5,5). A cell 10 pixels wide or high gives an
    // empty one.
    return cell.adjusted(kInset, kInset, -kInset, -kInset);
}

bool TMyTCColor::TableKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
    }
}

void TMyTCColor::DrawSwatch(QPainter& painter, const QRect& swatch, const TColor* color)
{
    // With an empty swatch nothing is drawn, not even the frame.
    if (swatch.width() <= 0 || swatch.height() <= 0)
        return;
    // Saving and restoring the painter keeps this pen and brush out of the painting that follows.
    painter.save();
    if (color)
        painter.fillRect(swatch, ColorToQColor(*color));
    QPen pen(Qt::black, 0, Qt::SolidLine);  // one pixel whatever the transformation
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The frame lies on the swatch's outer pixels, so the swatch covers exactly its rectangle.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    painter.restore();
}

void TMyTCColor::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The style draws the background, selection and focus with the text removed, so the swatch is
    // the only content.
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    opt.text.clear();
    opt.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    const QVariant data = index.data(kColorRole);
    // Without colour data nullptr is passed and only the frame is drawn; clBlack then fills a
    // value that is never used.
    const TColor color = data.isValid() ? static_cast<TColor>(data.toInt()) : clBlack;
    DrawSwatch(*painter, SwatchRect(option.rect), data.isValid() ? &color : nullptr);
}

QWidget* TMyTCColor::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    auto* panel = new TMyTCColorPanel(parent);
    QPalette pal = panel->palette();
    // The panel takes the cell's base colour, so its area outside the swatch looks like the cell.
    pal.setColor(QPalette::Window, option.palette.color(QPalette::Base));
    panel->setPalette(pal);
    panel->setAutoFillBackground(true);
    const QRect& cell = option.rect;
    // The table then places the editor on the whole cell.
    panel->setGeometry(cell.x() + cell.width() - cell.height(), cell.y(), cell.height(), cell.height());
    panel->setFont(option.font);
    panel->setToolTip(index.data(Qt::ToolTipRole).toString());
    panel->Cell = this;
    panel->Button()->Cell = this;
    // The callback is copied when the editor is made; changing OnGetColorEvent during an edit does
    // not reach the open panel.
    panel->OnGetColor = OnGetColorEvent;
    editor_ = panel;
    return panel;
}

void TMyTCColor::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* panel = static_cast<TMyTCColorPanel*>(editor);
    const QVariant data = index.data(kColorRole);
    // Without colour data the panel keeps its default black.
    if (data.isValid())
        panel->Color = static_cast<TColor>(data.toInt());
    panel->update();
}

void TMyTCColor::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, static_cast<int>(static_cast<TMyTCColorPanel*>(editor)->Color), kColorRole);
}

void TMyTCColor::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect);
    // The editor is shown and repainted after every placement, so its swatch follows the cell's
    // size.
    editor->show();
    editor->update();
}

void TMyTCColor::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // Cleared only for the remembered editor, so closing an older editor does not forget a newer
    // one.
    if (editor == editor_)
        editor_ = nullptr;
    // Freed later: the editor may be in the middle of its own button's click.
    QStyledItemDelegate::destroyEditor(editor, index);
}

}  // namespace axo::online
