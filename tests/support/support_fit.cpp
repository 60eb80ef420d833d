/*
 * Finds texts that Qt widgets draw cut off, and uneven spacing inside group boxes, and returns one
 * readable line per finding. CutTexts walks a root and all its descendants. It sends each visible
 * widget to a check for its type, which compares the pixels its text needs (font metrics plus
 * style margins) with the pixels the widget gives it. CheckInside then looks for ancestors that
 * clip the widget. LayoutGaps and RoomBelowLastRows split each shown group's direct controls into
 * rows of overlapping vertical extents. OnEveryPage runs a check on every combination of visible
 * tab pages, settling layouts first and restoring each notebook's page afterwards.
 */
#include "tests/support/support_fit.h"

#include "common/uStatusArea.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTreeView>

#include <algorithm>
#include <set>

namespace axo::test {
namespace {

// The text as drawn: "&&" is an ampersand, a single "&" marks the mnemonic and takes no room.
QString Shown(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // An ampersand followed by any character keeps only that character, so "A&&B" becomes
        // "A&B" and "&Save" becomes "Save". A trailing lone ampersand is dropped.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            out += text[i];
        } else if (text[i] != '&') {
            out += text[i];
        }
    }
    return out;
}

int LineWidth(const QFontMetrics& fm, const QString& text)
{
    int w = 0;
    // The widest line counts: "ab\nabcd" is measured as "abcd".
    for (const QString& line : text.split('\n'))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

std::string Name(const QWidget* w)
{
    // Gives, for example, "ok (QPushButton)", or "(unnamed) (QLabel)" when there is no object
    // name.
    return (w->objectName().isEmpty() ? std::string("(unnamed)") : w->objectName().toStdString()) + " (" +
           w->metaObject()->className() + ")";
}

void Report(std::vector<std::string>& out, const QWidget* w, const QString& text, int needs, int has)
{
    out.push_back(Name(w) + ": \"" + text.toStdString() + "\" needs " + std::to_string(needs) + " px, has " +
                  std::to_string(has) + " px");
}

bool IsPlainText(const QLabel* l)
{
    // Rich text is skipped because font metrics do not measure how it is drawn. AutoText is judged
    // by Qt::mightBeRichText.
    return !l->text().isEmpty() && l->textFormat() != Qt::RichText &&
           !(l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
}

// Where a label draws its text: inside its frame and margin.
QRect TextRoom(const QLabel* l)
{
    return l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
}

QString ShownText(const QLabel* l)
{
    // Mnemonic ampersands are removed only when the label has a buddy.
    return l->buddy() ? Shown(l->text()) : l->text();
}

// The height of a plain text in the label's room, wrapped there when the label wraps.
int TextHeight(const QLabel* l, const QRect& room)
{
    const QFontMetrics fm = l->fontMetrics();
    const QString shown = ShownText(l);
    if (l->wordWrap())
        return fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, shown).height();
    const int lines = static_cast<int>(shown.count('\n')) + 1;
    // With a 16 px height and an 18 px line spacing, three lines need 16 + 2*18 = 52 px.
    return fm.height() + (lines - 1) * fm.lineSpacing();
}

void CheckLabel(std::vector<std::string>& out, const QLabel* l)
{
    if (!IsPlainText(l))
        return;
    const QString text = l->text();
    const QString shown = ShownText(l);
    const QRect r = TextRoom(l);
    const QFontMetrics fm = l->fontMetrics();
    const int height = TextHeight(l, r);
    // A wrapped label is reported once, with height numbers, even when only its width overflows
    // (such as one word wider than the room).
    if (l->wordWrap()) {
        const int width = fm.boundingRect(QRect(0, 0, r.width(), 100000), Qt::TextWordWrap, shown).width();
        if (height > r.height() || width > r.width())
            Report(out, l, text, height, r.height());
        return;
    }
    // An unwrapped label can be reported twice, once for width and once for height.
    const int needs = LineWidth(fm, shown);
    if (needs > r.width())
        Report(out, l, text, needs, r.width());
    if (height > r.height())
        Report(out, l, text, height, r.height());
}

void CheckButton(std::vector<std::string>& out, const QAbstractButton* b)
{
    const QString text = Shown(b->text());
    if (text.isEmpty())
        return;
    // The option is filled as the button itself would fill it, so the style returns the same
    // contents rectangle.
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    const int textWidth = LineWidth(b->fontMetrics(), text);
    QRect room;
    int needs = textWidth;
    if (qobject_cast<const QCheckBox*>(b)) {
        room = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
    } else if (qobject_cast<const QRadioButton*>(b)) {
        room = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
    } else if (qobject_cast<const QPushButton*>(b)) {
        room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        // Only push buttons add an icon: its width plus a 4 px gap.
        if (!b->icon().isNull())
            needs += b->iconSize().width() + 4;
    } else {
        return;  // tool buttons show icons here
    }
    if (needs > room.width())
        Report(out, b, b->text(), needs, room.width());
}

void CheckCombo(std::vector<std::string>& out, const QComboBox* c)
{
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    opt.subControls = QStyle::SC_All;
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    const QFontMetrics fm = c->fontMetrics();
    // The item text is drawn one pixel in from each side of the field.
    const int has = field.width() - 2;
    QStringList texts;
    // An editable combo checks only its current text. Otherwise every item is checked, since any
    // of them may be shown.
    if (c->isEditable())
        texts << c->currentText();
    else
        for (int i = 0; i < c->count(); ++i)
            texts << c->itemText(i);
    for (const QString& t : texts) {
        int needs = fm.horizontalAdvance(t);
        if (!c->isEditable()) {
            // findText returns the first match, so items with the same text use the first item's
            // icon.
            const int i = c->findText(t);
            if (i >= 0 && !c->itemIcon(i).isNull())
                needs += c->iconSize().width() + 4;
        }
        if (needs > has)
            Report(out, c, t, needs, has);
    }
}

void CheckGroupBox(std::vector<std::string>& out, const QGroupBox* g)
{
    const QString text = Shown(g->title());
    if (text.isEmpty())
        return;
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    // For a checkable group the check box is included, so the label rectangle moves past it.
    opt.subControls = QStyle::SC_GroupBoxLabel | (g->isCheckable() ? QStyle::SC_GroupBoxCheckBox : QStyle::SC_None);
    if (g->isCheckable())
        opt.features |= QStyleOptionFrame::None;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    // Measured from the group's left edge: the label's offset plus the title's width, compared
    // with the whole width.
    const int needs = label.left() + g->fontMetrics().horizontalAdvance(text);
    if (needs > g->width())
        Report(out, g, g->title(), needs, g->width());
}

void CheckTabBar(std::vector<std::string>& out, const QTabBar* bar)
{
    // The style's horizontal tab padding is added to each tab's text width.
    const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        const QRect r = bar->tabRect(i);
        const int needs = bar->fontMetrics().horizontalAdvance(Shown(bar->tabText(i))) + space;
        // A tab that runs past the bar gets only its inside part: a tab at 300, 120 px wide, in a
        // 380 px bar has 80 px.
        const int has = std::min(r.width(), bar->width() - r.left());
        if (needs > has)
            Report(out, bar, bar->tabText(i), needs, has);
    }
}

void CheckStatusBar(std::vector<std::string>& out, const QStatusBar* s)
{
    const QString message = s->currentMessage();
    if (message.isEmpty())
        return;
    // A bar that wraps its message: every line fits its room, and the lines fit the bar's height.
    if (const auto* wrapping = qobject_cast<const TStatusBar*>(s)) {
        const QRect room = wrapping->MessageRect();
        const QRect needs = s->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, message);
        if (needs.width() > room.width())
            Report(out, s, message, needs.width(), room.width());
        if (needs.height() > room.height())
            Report(out, s, message, needs.height(), room.height());
        return;
    }
    // The message is drawn in one line, six pixels in from each side, beside the size grip.
    int has = s->width() - 12;
    // The grip's size is subtracted only when the grip is enabled.
    if (s->isSizeGripEnabled())
        has -= s->style()->pixelMetric(QStyle::PM_SizeGripSize, nullptr, s);
    const int needs = s->fontMetrics().horizontalAdvance(message);
    if (needs > has)
        Report(out, s, message, needs, has);
}

void CheckHeader(std::vector<std::string>& out, const QHeaderView* h)
{
    const QAbstractItemModel* m = h->model();
    if (!m)
        return;
    // The header margin counts once on each side.
    const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i) || h->sectionSize(i) == 0)
            continue;
        const QString text = m->headerData(i, h->orientation()).toString();
        if (text.isEmpty())
            continue;
        const int needs = LineWidth(h->fontMetrics(), text) + margin;
        // Clipped by the viewport: a 100 px section at 250 in a 300 px viewport has 50 px.
        const int has = std::min(h->sectionSize(i), h->viewport()->width() - h->sectionViewportPosition(i));
        if (needs > has)
            Report(out, h, text, needs, has);
    }
}

// The cells of a table or a list view: every shown row's text fits its column.
void CheckCells(std::vector<std::string>& out, const QAbstractItemView* v)
{
    const QAbstractItemModel* m = v->model();
    if (!m)
        return;
    const auto* table = qobject_cast<const QTableView*>(v);
    const auto* tree = qobject_cast<const QTreeView*>(v);
    // Only table and tree views are checked; other item views return here.
    if (!table && !tree)
        return;
    // The focus frame margin plus one, on each side: a metric of 2 gives 6 px.
    const int margin = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
    const int indicator = v->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, v) + 4;
    const QFontMetrics fm = v->fontMetrics();
    // At most the first 100 rows are checked, and only top-level rows of the model.
    for (int r = 0; r < std::min(m->rowCount(), 100); ++r) {
        if ((table && table->isRowHidden(r)) || (tree && tree->isRowHidden(r, QModelIndex())))
            continue;
        for (int c = 0; c < m->columnCount(); ++c) {
            const int width = table ? table->columnWidth(c) : tree->columnWidth(c);
            if ((table && table->isColumnHidden(c)) || (tree && tree->isColumnHidden(c)) || width == 0)
                continue;
            if (table && table->indexWidget(m->index(r, c)))
                continue;  // an open editor is checked as a widget of its own
            const QModelIndex index = m->index(r, c);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            int needs = LineWidth(fm, text) + margin;
            if (index.data(Qt::CheckStateRole).isValid())
                needs += indicator;
            // In a tree with root decoration, column 0 also loses one indentation step.
            if (tree && c == 0 && tree->rootIsDecorated())
                needs += tree->indentation();
            // A column scrolled partly out of the view shows only what is inside it.
            const int left = table ? table->columnViewportPosition(c) : tree->header()->sectionViewportPosition(c);
            const int has = std::min(width, v->viewport()->width() - left);
            if (needs > has)
                Report(out, v, text, needs, has);
        }
    }
}

// A widget with a text that reaches past the edge of a widget around it is cut there, however
// well the text fits the widget itself. The contents of a scrolled view may reach out of its view.
void CheckInside(std::vector<std::string>& out, const QWidget* w)
{
    // r starts in the widget's own coordinates and is shifted by each position into its parent's.
    // The walk stops at the window or at a scroll area's viewport, whose contents may extend past
    // it.
    QRect r = w->rect();
    for (const QWidget* child = w; !child->isWindow() && child->parentWidget(); child = child->parentWidget()) {
        const QWidget* parent = child->parentWidget();
        r.translate(child->pos());
        const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        if (area && area->viewport() == parent)
            return;
        if (!parent->rect().contains(r)) {
            const QRect in = parent->rect();
            // The largest overshoot on any side is reported, and only for the first ancestor that
            // cuts. A right edge at 210 inside a parent whose right edge is 199 is 11 px out.
            const int over =
                std::max({in.left() - r.left(), r.right() - in.right(), in.top() - r.top(), r.bottom() - in.bottom()});
            out.push_back(Name(w) + ": reaches " + std::to_string(over) + " px out of " + Name(parent));
            return;
        }
    }
}

bool HasText(const QWidget* w)
{
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return !l->text().isEmpty();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return !b->text().isEmpty();
    if (const auto* g = qobject_cast<const QGroupBox*>(w))
        return !g->title().isEmpty();
    // Combo boxes always count, even when empty.
    return qobject_cast<const QComboBox*>(w) != nullptr;
}

using TCheck = std::function<std::vector<std::string>(const QWidget*)>;

void ShowEveryPage(QWidget* root, const std::vector<QTabWidget*>& notebooks, size_t k, const TCheck& check,
                   std::vector<std::string>& out)
{
    // At the last notebook the check runs, and only new lines are added, so a fault seen on
    // several page combinations is reported once. Notebooks with 3 and 2 visible pages give 6
    // runs.
    if (k == notebooks.size()) {
        for (const std::string& line : check(root))
            if (std::find(out.begin(), out.end(), line) == out.end())
                out.push_back(line);
        return;
    }
    QTabWidget* nb = notebooks[k];
    const int page = nb->currentIndex();
    bool any = false;
    for (int i = 0; i < nb->count(); ++i) {
        if (!nb->isTabVisible(i))
            continue;
        any = true;
        nb->setCurrentIndex(i);
        if (nb->currentIndex() != i)
            continue;  // the window refuses this page now
        Settle(root);
        ShowEveryPage(root, notebooks, k + 1, check, out);
    }
    // A notebook with no visible tab still lets the later notebooks be walked.
    if (!any)
        ShowEveryPage(root, notebooks, k + 1, check, out);
    // Restores the earlier page and settles again, so the caller finds the window as it was.
    nb->setCurrentIndex(page);
    Settle(root);
}

// A vertical band of overlapping controls, in the group's coordinates.
struct TRow {
    int Top = 0;
    int Bottom = 0;     // one past the last pixel
    std::string First;  // the name of its first control, for the report
};

// The pixels of a control in its parent; a label's are those of its text, as a label stretched
// taller than its text leaves empty room above or below it.
QRect Extent(const QWidget* w)
{
    const QRect g = w->geometry();
    const auto* l = qobject_cast<const QLabel*>(w);
    if (!l || !IsPlainText(l))
        return g;
    const QRect room = TextRoom(l);
    const int h = std::min(TextHeight(l, room), room.height());
    // Centred by default: with a room top of 0, a room height of 40 and a text height of 16, the
    // text starts at 12. Top and bottom alignment override this.
    int top = room.top() + (room.height() - h) / 2;
    if (l->alignment() & Qt::AlignTop)
        top = room.top();
    else if (l->alignment() & Qt::AlignBottom)
        top = room.bottom() + 1 - h;
    // Only the vertical extent is narrowed. The room is in the label's own coordinates, hence the
    // offset by g.top().
    return {g.left(), g.top() + top, g.width(), h};
}

// The group's own controls (not those of groups inside it) in rows from the top.
std::vector<TRow> Rows(const QGroupBox* g)
{
    std::vector<std::pair<QRect, std::string>> controls;
    // children() holds only direct children, so a nested group counts as a single control.
    for (QObject* o : g->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisible() || w->width() <= 0 || w->height() <= 0)
            continue;
        controls.emplace_back(Extent(w), Name(w));
    }
    // The sort orders by top only and is not stable, so among equal tops any one of them may name
    // the row.
    std::sort(controls.begin(), controls.end(),
              [](const auto& a, const auto& b) { return a.first.top() < b.first.top(); });
    std::vector<TRow> rows;
    for (const auto& [r, name] : controls) {
        // A control starting above the current row's bottom joins it and may extend it: a row
        // [10,30) and a control from 25 to 40 give [10,41).
        if (!rows.empty() && r.top() < rows.back().Bottom) {
            rows.back().Bottom = std::max(rows.back().Bottom, r.bottom() + 1);
            continue;
        }
        rows.push_back({r.top(), r.bottom() + 1, name});
    }
    return rows;
}

void CheckGroupRows(std::vector<std::string>& out, const QGroupBox* g)
{
    constexpr int kCaptionGap = 8;
    const std::vector<TRow> rows = Rows(g);
    if (rows.empty())
        return;
    // A group without a title measures from the top of its contents.
    int captionBottom = g->contentsRect().top();
    if (!g->title().isEmpty()) {
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.lineWidth = 1;
        opt.subControls = QStyle::SC_GroupBoxLabel;
        captionBottom = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g).bottom() + 1;
    }
    const std::string group = Name(g) + " \"" + g->title().toStdString() + "\"";
    if (rows.front().Top - captionBottom > kCaptionGap)
        out.push_back(group + ": first row (" + rows.front().First + ") starts " +
                      std::to_string(rows.front().Top - captionBottom) + " px below the caption");
    for (size_t i = 1; i < rows.size(); ++i) {
        const int gap = rows[i].Top - rows[i - 1].Bottom;
        // A gap is reported when it exceeds the shorter neighbouring row: rows 20 and 30 px tall
        // with a 25 px gap are reported.
        const int height = std::min(rows[i].Bottom - rows[i].Top, rows[i - 1].Bottom - rows[i - 1].Top);
        if (gap > height)
            out.push_back(group + ": " + std::to_string(gap) + " px between the rows of " + rows[i - 1].First +
                          " and " + rows[i].First + ", taller than a row (" + std::to_string(height) + " px)");
    }
}

std::vector<const QGroupBox*> ShownGroups(const QWidget* root)
{
    std::vector<const QGroupBox*> groups;
    // The root counts when it is itself a group. findChildren also finds nested groups.
    if (const auto* g = qobject_cast<const QGroupBox*>(root))
        groups.push_back(g);
    for (const QGroupBox* g : root->findChildren<QGroupBox*>())
        groups.push_back(g);
    std::erase_if(groups, [](const QGroupBox* g) { return !g->isVisible(); });
    return groups;
}

}  // namespace

void Settle(QWidget* root)
{
    // Layouts are activated first, then processEvents delivers the resize events they post, so
    // geometry is current before anything is measured.
    for (QLayout* l : root->findChildren<QLayout*>())
        l->activate();
    if (root->layout())
        root->layout()->activate();
    QApplication::processEvents();
}

std::vector<std::string> CutTexts(const QWidget* root)
{
    std::vector<std::string> out;
    // The root plus all of its descendants.
    std::vector<const QWidget*> widgets{root};
    for (const QWidget* w : root->findChildren<QWidget*>())
        widgets.push_back(w);
    for (const QWidget* w : widgets) {
        if (!w->isVisible())
            continue;
        // QHeaderView is also a QAbstractItemView, so it must be tested before the item-view
        // branch.
        if (const auto* l = qobject_cast<const QLabel*>(w))
            CheckLabel(out, l);
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            CheckButton(out, b);
        else if (const auto* c = qobject_cast<const QComboBox*>(w))
            CheckCombo(out, c);
        else if (const auto* g = qobject_cast<const QGroupBox*>(w))
            CheckGroupBox(out, g);
        else if (const auto* t = qobject_cast<const QTabBar*>(w))
            CheckTabBar(out, t);
        else if (const auto* s = qobject_cast<const QStatusBar*>(w))
            CheckStatusBar(out, s);
        else if (const auto* h = qobject_cast<const QHeaderView*>(w))
            CheckHeader(out, h);
        else if (const auto* v = qobject_cast<const QAbstractItemView*>(w))
            CheckCells(out, v);
        // Clipping by ancestors is checked whatever the type-specific check found.
        if (HasText(w))
            CheckInside(out, w);
    }
    return out;
}

std::vector<std::string> CutStatusTexts(QWidget* area)
{
    // A new text may ask for more room: the window's layouts take it first, as they do before painting.
    Settle(area->window());
    std::vector<std::string> out = CutTexts(area);
    QString text;
    if (const auto* bar = qobject_cast<const QStatusBar*>(area))
        text = bar->currentMessage();
    else if (const auto* label = qobject_cast<const QLabel*>(area))
        text = label->text();
    // For widgets other than bars and labels the text stays empty, so their tooltip must be empty
    // too.
    if (area->toolTip() != text)
        out.push_back(Name(area) + ": tooltip \"" + area->toolTip().toStdString() + "\" is not the text \"" +
                      text.toStdString() + "\"");
    return out;
}

std::vector<std::string> LayoutGaps(const QWidget* root)
{
    std::vector<std::string> out;
    for (const QGroupBox* g : ShownGroups(root))
        CheckGroupRows(out, g);
    return out;
}

std::map<std::string, int> RoomBelowLastRows(const QWidget* root)
{
    std::map<std::string, int> out;
    for (const QGroupBox* g : ShownGroups(root))
        if (const std::vector<TRow> rows = Rows(g); !rows.empty())
            out[Name(g) + " \"" + g->title().toStdString() + "\""] =
                g->contentsRect().bottom() + 1 - rows.back().Bottom;
    return out;
}

std::vector<std::string> OnEveryPage(QWidget* root, const TCheck& check)
{
    Settle(root);
    // findChildren also returns nested notebooks, and ShowEveryPage walks them in this order.
    const QList<QTabWidget*> all = root->findChildren<QTabWidget*>();
    std::vector<QTabWidget*> notebooks(all.begin(), all.end());
    std::vector<std::string> out;
    ShowEveryPage(root, notebooks, 0, check, out);
    return out;
}

std::vector<std::string> CutTextsOnEveryPage(QWidget* root)
{
    return OnEveryPage(root, CutTexts);
}

std::vector<std::string> LayoutGapsOnEveryPage(QWidget* root)
{
    return OnEveryPage(root, LayoutGaps);
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string out;
    // Each line starts on a new line indented by two spaces. No lines give an empty string.
    for (const std::string& line : lines)
        out += "\n  " + line;
    return out;
}

}  // namespace axo::test
