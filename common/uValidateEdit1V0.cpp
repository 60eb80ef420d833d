#include "common/uValidateEdit1V0.h"

#include "common/uRegional.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace axo {
namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Skips a run of digits; returns how many there were.
std::size_t SkipDigits(std::string_view s, std::size_t& i)
{
    const std::size_t start = i;
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    return i - start;
}

QString DecimalSeparator()
{
    return QString::fromStdString(FormatSettings().DecimalSeparator);
}

}  // namespace

std::optional<double> TextToFloat(std::string_view text)
{
    return TextToFloat(text, FormatSettings().DecimalSeparator);
}

std::optional<double> TextToFloat(std::string_view text, std::string_view decimalSeparator)
{
    // Only sign, digits, one separator and an exponent: no blanks, group separators, "inf" or "nan".
    std::string plain;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            plain += '-';
        ++i;
    }
    std::size_t start = i;
    std::size_t digits = SkipDigits(text, i);
    plain.append(text.substr(start, i - start));
    if (!decimalSeparator.empty() && text.substr(i, decimalSeparator.size()) == decimalSeparator) {
        i += decimalSeparator.size();
        plain += '.';
        start = i;
        digits += SkipDigits(text, i);
        plain.append(text.substr(start, i - start));
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        start = i;
        if (SkipDigits(text, i) == 0)
            return std::nullopt;
        plain.append(text.substr(start, i - start));
    }
    if (i != text.size())
        return std::nullopt;
    double value = 0;
    const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (r.ec != std::errc() || r.ptr != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> TextToInt32(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i]))
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::string FloatToText(double value)
{
    return FloatToText(value, FormatSettings().DecimalSeparator);
}

std::string FloatToText(double value, std::string_view decimalSeparator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    if (value == 0)
        return "0";
    // 15 significant digits, rounded; the exponent is that of the rounded value.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
    const auto ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (IsDigit(c))
            digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());

    std::string out = value < 0 ? "-" : "";
    if (exponent < 15 && exponent >= -5) {
        if (exponent >= 0) {
            const auto intDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= intDigits) {
                out += digits + std::string(intDigits - digits.size(), '0');
            } else {
                out += digits.substr(0, intDigits);
                out += decimalSeparator;
                out += digits.substr(intDigits);
            }
        } else {
            out += "0";
            out += decimalSeparator;
            out += std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
        out += decimalSeparator;
        out += digits.substr(1);
    }
    return out + "E" + std::to_string(exponent);
}

// ---------------------------------------------------------------------------------------------

TValidateEdit::TValidateEdit(QWidget* parent) : QLineEdit(parent) {}

bool TValidateEdit::Validate()
{
    std::string sText = Text();
    bool bValid = false;
    bool bChange = false;
    switch (mode_) {
    case TValidateMode::vmString: bValid = true; break;
    case TValidateMode::vmFloat: bValid = TextToFloat(sText).has_value(); break;
    case TValidateMode::vmSigned: bValid = TextToInt32(sText).has_value(); break;
    case TValidateMode::vmUnsigned: {
        const auto v = TextToInt32(sText);
        bValid = v && *v >= 0;
        break;
    }
    }
    if (OnValidInput)
        OnValidInput(*this, sText, bChange, bValid);
    if (bChange)
        setText(QString::fromStdString(sText));
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ColorToQColor(bValid ? colorOk_ : colorError_));
    setPalette(pal);
    return bValid;
}

double TValidateEdit::AsFloat() const
{
    return TextToFloat(text().toStdString()).value_or(0.0);
}

void TValidateEdit::SetAsFloat(double value)
{
    setText(QString::fromStdString(FloatToText(value)));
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
    case TValidateMode::vmFloat: return digitOrBackspace || c == u'-' || c == u'E' || c == u'e';
    case TValidateMode::vmSigned: return digitOrBackspace || c == u'-';
    case TValidateMode::vmUnsigned: return digitOrBackspace;
    }
    return false;
}

void TValidateEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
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
