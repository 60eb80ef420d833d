// The status areas of the windows: a status bar and a status box that show a text too long for one
// line whole, wrapped into further lines, and the whole text as their tooltip.
#pragma once

#include <QLabel>
#include <QStatusBar>

namespace axo {

// A status bar whose message (showMessage, currentMessage) wraps at word boundaries and makes the
// bar as tall as the lines need, so a failure text is never cut off at the window's width. A line
// break of the message is one, whether written "\r\n", "\n\r" or "\n".
class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);

    // Where the message is drawn: six pixels in from each side, beside the size grip.
    QRect MessageRect() const;
    // The message as it is drawn, each line break one.
    QString ShownMessage() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // As tall as the wrapped message needs; a window that its lines made taller shrinks back with them.
    void FitHeight();

    int grownBy_ = 0;   // pixels the message's lines added to the window's height
    int grownTo_ = -1;  // the window's height after they did
};

// A read-only status box: a framed label that wraps its text and shows it whole as its tooltip.
class TStatusBox : public QLabel {
    Q_OBJECT
public:
    explicit TStatusBox(QWidget* parent = nullptr);

    void SetStatus(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // As tall as the wrapped text needs at the present width, at least one line.
    void FitHeight();
};

}  // namespace axo
