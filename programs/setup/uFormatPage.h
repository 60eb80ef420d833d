// The notebook page of both set-up windows that formats the logger's memory: the warning, the
// progress of the format job and the button that asks before it starts it.
#pragma once

#include <QWidget>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace axo::setup {

class TFormatPage : public QWidget {
public:
    // pageName: the page's name in its window's notebook.
    explicit TFormatPage(QWidget* parent, const char* pageName = "pageFormat");
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* btnFormat = nullptr;
    QProgressBar* pgbFormat = nullptr;
};

}  // namespace axo::setup
