// Single-line edit for numbers and texts: filters keys by its mode, checks its text on Enter and
// when it loses the focus, lets the owner add its own check, and shows the verdict as its colour.
#pragma once

#include "common/uColor.h"

#include <QLineEdit>

#include <cstdint>
#include <functional>
#include <string>

namespace axo {

enum class TValidateMode { vmString = 0, vmFloat = 1, vmSigned = 2, vmUnsigned = 3 };

class TValidateEdit;
// The owner's check: may correct the text (set sText and bChange) and overrule the verdict (bValid).
using TValidInputEvent = std::function<void(TValidateEdit& sender, std::string& sText, bool& bChange, bool& bValid)>;

class TValidateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TValidateEdit(QWidget* parent = nullptr);

    TValidateMode Mode() const { return mode_; }
    void SetMode(TValidateMode mode) { mode_ = mode; }
    TColor ColorOk() const { return colorOk_; }
    void SetColorOk(TColor color) { colorOk_ = color; }
    TColor ColorError() const { return colorError_; }
    void SetColorError(TColor color) { colorError_ = color; }

    TValidInputEvent OnValidInput;

    // Checks the text now: the mode's conversion, then OnValidInput; colours the edit; returns the verdict.
    bool Validate();

    // The text as a number (0 when it is not one); writing sets the text and validates.
    double AsFloat() const;
    void SetAsFloat(double value);
    // The same with at most significantDigits significant digits (a value kept at single precision).
    void SetAsFloat(double value, int significantDigits);
    std::int32_t AsInteger() const;
    void SetAsInteger(std::int32_t value);

    std::string Text() const { return text().toStdString(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool IsNumberMode() const { return mode_ != TValidateMode::vmString; }
    bool Passes(QChar c) const;

    TValidateMode mode_ = TValidateMode::vmString;
    TColor colorOk_ = clWhite;
    TColor colorError_ = clRed;
};

}  // namespace axo
