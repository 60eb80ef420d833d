// The seven pages of the read-out wizard, one class each. A page builds its controls under the
// names the window and the tests know them by, sets their texts and offers what the window does
// with them; the window keeps the handlers and decides which page shows.
#pragma once

#include <QWidget>

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace axo::reader {

// Appends a line and keeps the start of the lines in view: names are read from the left.
void AppendLine(QPlainTextEdit* editor, const std::string& text);

// 0: the port of the logger to read.
class TStartPage final : public QWidget {
public:
    explicit TStartPage(QWidget* parent);
    void SetTexts();

    QLabel* const lblPort;
    QToolButton* const sbnInterfaceRefresh;
    QComboBox* const cbxPort;
    QPushButton* const btnStart;
    QPushButton* const btnExit;
    QPushButton* const btnStartReport;
};

// 1: the record list with check boxes.
class TInfoPage final : public QWidget {
public:
    explicit TInfoPage(QWidget* parent);
    void SetTexts();
    void SetupListColumns();

    void SetButtonsEnabled(bool enabled);
    // One row of a record: number from 1, start time, module and page count, status.
    void AddRecordRow(int number, const std::string& startTime, int pages, bool checked);
    // The first row current and selected, every column as wide as its contents.
    void FinishRecordRows();
    void CheckAll(bool checked);
    bool IsChecked(int row) const;
    int CheckedCount() const;
    // The width the list needs to show every column whole, scroll bar and frame included.
    int ListContentWidth() const;
    // The same for the widest row the list can hold.
    int WidestListWidth();

    QLabel* const lblInfoRecords;
    QTreeWidget* const lvwInfoRecords;
    QPushButton* const btnInfoSelect;
    QPushButton* const btnInfoDeselect;
    QPushButton* const btnInfoOK;
    QPushButton* const btnInfoCancel;
    QCheckBox* const cbxMultipleQRT;
};

// 2: the files made.
class TFinishPage final : public QWidget {
public:
    explicit TFinishPage(QWidget* parent);
    void SetTexts();
    // The width the file list needs to show its longest line whole.
    int ContentWidth() const;

    QLabel* const lblResult;
    QPlainTextEdit* const oedResult;
    QPushButton* const btnFinishOk;
};

// 3: a read in progress.
class TProgressPage final : public QWidget {
public:
    explicit TProgressPage(QWidget* parent);
    void SetTexts();

    QLabel* const lblInfo;
    QProgressBar* const omeProgress;
    QLabel* const lblBaudrate;
    QPushButton* const btnProgressCancel;
};

// 4: the exchange log.
class TReportPage final : public QWidget {
public:
    explicit TReportPage(QWidget* parent);
    void SetTexts();

    QLabel* const lblReport;
    QPlainTextEdit* const oedReport;
    QPushButton* const btnReportOK;
};

// 5: saving in progress.
class TSavePage final : public QWidget {
public:
    explicit TSavePage(QWidget* parent);
    void SetTexts();

    QLabel* const lblSave;
    QProgressBar* const omeSave;
    QPushButton* const btnSaveCancel;
};

// 6: the loggers read so far and the port of the next one.
class TNextPage final : public QWidget {
public:
    explicit TNextPage(QWidget* parent);
    void SetTexts();
    // The second port box gets the items of the first and selects the first item.
    void TakePorts(const QComboBox* ports);

    QLabel* const lblNext;
    QPlainTextEdit* const oedNext;
    QToolButton* const sbnInterfaceRefresh2;
    QComboBox* const cbxPort2;
    QPushButton* const btnNextContinue;
    QPushButton* const btnNextSave;
    QPushButton* const btnNextCancel;
};

}  // namespace axo::reader
