// The notebook pages of the internal set-up window, each exposing its controls by name: the
// recording set-up with its stop button, the limit table, the settings, the format page and the
// internal hardware page.
#pragma once

#include <QWidget>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace axo::intern {

class TRecordPage : public QWidget {
public:
    explicit TRecordPage(QWidget* parent);
    QWidget* Panel7 = nullptr;  // the part the freeze box fixes
    QPushButton* btnRecStop = nullptr;
};

class TLimitPage : public QWidget {
public:
    explicit TLimitPage(QWidget* parent);
};

class TSettingsPage : public QWidget {
public:
    explicit TSettingsPage(QWidget* parent);
};

class TFormatPage : public QWidget {
public:
    explicit TFormatPage(QWidget* parent);
    QPlainTextEdit* memFormat = nullptr;
    QProgressBar* pgbFormat = nullptr;
    QPushButton* btnFormat = nullptr;
};

class TInternPage : public QWidget {
public:
    explicit TInternPage(QWidget* parent);
    QPushButton* btnInternRead = nullptr;
};

}  // namespace axo::intern
