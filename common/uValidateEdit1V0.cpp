/*
 * A line edit that filters typed characters by its mode and judges its text in Validate, which
 * runs on Enter, on losing the focus and after each numeric setter. Validate converts the text as
 * the mode asks, lets OnValidInput correct the text or overrule the verdict, then paints the base
 * colour with colorOk_ or colorError_. The getters convert the current text again and give 0 when
 * it is not a number. In float mode, '.', ',' and the regional separator typed all become the
 * regional separator.
 */
#include "common/uValidateEdit1V0.h"

#include "common/uRegional.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>

namespace axo {
namespace {

QString DecimalSeparator()
{
    return QString::fromStdString(FormatSettings().DecimalSeparator);
}

}  // namespace

TValidateEdit::TValidateEdit(QWidget* parent) : QLineEdit(parent) {}

bool TValidateEdit::Validate()
{
    // A copy, so the owner's handler can change it; the edit takes it back only when bChange is
    // set.
    std::string sText = Text();
    bool bValid = false;
    bool bChange = false;
    switch (mode_) {
    case TValidateMode::vmString: bValid = true; break;
    case TValidateMode::vmFloat: bValid = TextToFloat(sText).has_value(); break;
    case TValidateMode::vmSigned: bValid = TextToInt32(sText).has_value(); break;
    // Unsigned mode reuses the 32-bit signed conversion and rejects negatives, so 0..2147483647
    // passes.
    case TValidateMode::vmUnsigned: {
        const auto v = TextToInt32(sText);
        bValid = v && *v >= 0;
        break;
    }
    }
    if (OnValidInput)
        OnValidInput(*this, sText, bChange, bValid);
    // setText here does not run Validate again, so the handler's verdict stands for the corrected
    // text.
    if (bChange)
        setText(QString::fromStdString(sText));
    // The colour is set on every call, so a valid text clears an earlier error colour.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ColorToQColor(bValid ? colorOk_ : colorError_));
    setPalette(pal);
    return bValid;
}

double TValidateEdit::AsFloat() const
{
    // Reads the text without Validate, so a verdict overruled by OnValidInput does not change
    // this; "-" gives 0.
    return TextToFloat(text().toStdString()).value_or(0.0);
}

void TValidateEdit::SetAsFloat(double value)
{
    setText(QString::fromStdString(FloatToText(value)));
    Validate();
}

void TValidateEdit::SetAsFloat(double value, int significantDigits)
{
    setText(QString::fromStdString(FloatToText(value, significantDigits)));
    Validate();
}

std::int32_t TValidateEdit::AsInteger() const
{
    return TextToInt32(text().toStdString()).value_or(0);
}

void TValidateEdit::SetAsInteger(std::int32_t value)
{
    setText(QString::number(value));
    Validate();
}

bool TValidateEdit::Passes(QChar c) const
{
    const bool digitOrBackspace = (c >= u'0' && c <= u'9') || c == u'\b';
    switch (mode_) {
    case TValidateMode::vmString: return true;
    // The decimal separators are handled in keyPressEvent before this check; '+' passes in no
    // mode.
    case TValidateMode::vmFloat: return digitOrBackspace || c == u'-' || c == u'E' || c == u'e';
    case TValidateMode::vmSigned: return digitOrBackspace || c == u'-';
    case TValidateMode::vmUnsigned: return digitOrBackspace;
    }
    return false;
}

void TValidateEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // In the number modes Enter ends after validation; in string mode it also goes on to
    // QLineEdit's own handling.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Validate();
        if (IsNumberMode()) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (!IsNumberMode()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Copy, paste and the other control characters typed with Ctrl are swallowed in the number modes.
    const bool ctrl = (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
    // This also swallows Ctrl+A, Ctrl+C, Ctrl+V and Ctrl+Z in the number modes.
    if (ctrl && key >= Qt::Key_A && key <= Qt::Key_Z) {
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (typed.isEmpty() || !typed.front().isPrint()) {
        // Keys that type nothing (cursor keys, Delete, Backspace, Escape) edit or travel as usual.
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString separator = DecimalSeparator();
    QString passed;
    for (QChar c : typed) {
        // With ',' as the regional separator, typing '.' inserts ','.
        if (mode_ == TValidateMode::vmFloat && (c == u'.' || c == u',' || QString(c) == separator)) {
            passed += separator;
            continue;
        }
        if (Passes(c))
            passed += c;
    }
    if (passed.isEmpty()) {
        event->accept();
        return;
    }
    // A copy of the event carrying only the passed characters; its acceptance is copied back so
    // the original reports what QLineEdit did.
    QKeyEvent filtered(event->type(), key, event->modifiers(), passed, event->isAutoRepeat(),
                       static_cast<ushort>(passed.size()));
    QLineEdit::keyPressEvent(&filtered);
    event->setAccepted(filtered.isAccepted());
}

void TValidateEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A context menu or another window (a message box of the owner's check) is not leaving the edit.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    Validate();
}

}  // namespace axo
