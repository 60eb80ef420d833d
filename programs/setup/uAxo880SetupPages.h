// The notebook pages of the AXO880 set-up window, each a small class that builds its controls
// (named as the window's components) and offers what the window's frame calls of it. The base,
// limits, user-settings, display and internal pages hold their place and their frame calls; their
// editing comes with them later.
#pragma once

#include "loggers/axo880/uAXO880.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace axo::setup {

// Page 0: recording set-up.
class TBasePage : public QWidget {
public:
    explicit TBasePage(QWidget* parent);
    QWidget* Panel7 = nullptr;

    // The limit grid from this program's settings (window creation).
    void LoadLimitsFromSettings() {}
    // What ShowRecord shows of the record on this page and the limits page, in its order.
    void ShowGroups(const axo880::TAXO&) {}
    void SetupLimitTable(const axo880::TAXO&) {}
    void ShowRecordSettings(const axo880::TAXO&) {}
    void LoadLimitsFromRecord(const axo880::TAXO&) {}
    void UpdateLimitControls(bool /*recompute*/) {}
    // The limit table stops editing, keeping or dropping the edited value.
    void EndLimitEditing(bool /*keep*/) {}
    // The page's state becomes this program's remembered defaults (window closing).
    void SaveDefaults() {}
};

// Page 1: limit table.
class TLimitsPage : public QWidget {
public:
    explicit TLimitsPage(QWidget* parent);
};

// Page 2: user settings, read by job 4 for the current logger.
class TSettingsPage : public QWidget {
public:
    explicit TSettingsPage(QWidget* parent);
    QLabel* Label1 = nullptr;
    QTabWidget* SettingsPages = nullptr;
    QGroupBox* gbxSettingsAnalog = nullptr;
    QPushButton* btnCfgRead = nullptr;
    QPushButton* btnCfgWrite = nullptr;

    void SetupChannelColumns() {}
    void ShowMisc(const axo880::TAXO&) {}
    // Hidden until the page was read for the logger shown.
    void SetRead(bool read);
};

// Page 3: display set-up, read by job 6.
class TDisplayPage : public QWidget {
public:
    explicit TDisplayPage(QWidget* parent);
    QLabel* Label2 = nullptr;
    QTabWidget* DisplayPages = nullptr;
    QPushButton* btnDispRead = nullptr;
    QPushButton* btnDispWrite = nullptr;

    void FillDisplayCombos(const axo880::TAXO&) {}
    void ShowDisplay(const axo880::TAXO&) {}
    void SetRead(bool read);
};

// Page 4: formatting the memory (job 9).
class TFormatPage : public QWidget {
public:
    explicit TFormatPage(QWidget* parent);
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* btnFormat = nullptr;
    QProgressBar* pgbFormat = nullptr;
};

// Page 5: internal settings (internal mode only).
class TInternPage : public QWidget {
public:
    explicit TInternPage(QWidget* parent);
    void ShowInternal(const axo880::TAXO&) {}
};

}  // namespace axo::setup
