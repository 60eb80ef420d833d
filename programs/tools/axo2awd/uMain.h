// The converter's window: a list of data files, the channel choice, the lower limit and the
// gain, and a status line; the listed files are converted one after the other into AWD files.
// With exactly two command-line arguments it converts that one file and shows only its status.
#pragma once

#include "common/uWindowJob.h"

#include <QWidget>

#include <string>
#include <vector>

class QButtonGroup;
class QLabel;
class QListWidget;
class QPushButton;

namespace axo {
class TValidateEdit;
}

namespace axo::awd {

class TForm1 : public QWidget {
public:
    // args: the command-line arguments without the program's own name.
    explicit TForm1(std::vector<std::string> args, QWidget* parent = nullptr);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // The status of the last report received; the process exit code. A command-line conversion
    // that the window's close cut short before its end gives the code of a cancel, never 0.
    int ExitStatus() const;
    bool CommandLineMode() const { return commandLine_; }
    bool Converting() const { return job_.Handle().Running(); }

    // The form's handlers.
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void btnStartClick();
    void btnExitClick();
    void ConversionDone(int status, const std::string& text);
    // After a conversion: the next file of the list, or the end of a command-line run.
    void NextConversion();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void SetFullLayout(bool full);
    int Choice() const;
    void StartConversion(const std::string& input, const std::string& output);
    void StartEntry();  // the list entry at the current position, into a file of the same name

    bool commandLine_ = false;
    int position_ = 0;
    int exitStatus_ = 0;
    bool closedDuringConversion_ = false;
    std::string lastText_;
    // The conversion; a close tells it to stop and the window closes a second later.
    TWindowJob job_;

    QWidget* panel1_ = nullptr;
    QWidget* panel2_ = nullptr;
    QListWidget* list_ = nullptr;
    QButtonGroup* choice_ = nullptr;
    TValidateEdit* edLimit_ = nullptr;
    TValidateEdit* edGain_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace axo::awd
