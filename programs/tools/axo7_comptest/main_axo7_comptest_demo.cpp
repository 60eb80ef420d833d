// axo7_comptest_demo: the demo of ./build.sh run axo7_comptest on a machine without a display. Opens
// the valve-tester window on the offscreen platform against the given port, presses Read, prints what
// the window shows, writes the settings back once, saves a picture of it and closes it.
//   axo7_comptest_demo PORT [PICTURE.png]
#include "common/uAxoDlg1V0.h"
#include "common/uAxoDlgFake.h"
#include "common/uAxoReg1V0.h"
#include "common/uValidateEdit1V0.h"
#include "platform/uProcess.h"
#include "platform/uThread.h"
#include "programs/tools/axo7_comptest/uMain.h"
#include "programs/tools/uAxo7ToolDemo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cerrno>
#include <chrono>
#include <iostream>
#include <string>
#include <utility>

namespace {

using namespace axo;
using namespace axo::comptest;

// Runs the button's job to its end; false when it did not end in time.
bool RunJob(TfrmMain& window, const char* button)
{
    window.findChild<QPushButton*>(button)->click();
    QElapsedTimer bound;
    bound.start();
    while (window.JobRunning() && bound.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    QApplication::processEvents();
    return !window.JobRunning();
}

std::string Text(TfrmMain& w, const char* name)
{
    if (auto* c = w.findChild<QComboBox*>(name))
        return c->currentText().toStdString();
    if (auto* e = w.findChild<TValidateEdit*>(name))
        return e->Text();
    if (auto* b = w.findChild<QAbstractButton*>(name))
        return (b->isChecked() ? "[x] " : "[ ] ") + b->text().toStdString();
    return w.findChild<QLabel*>(name)->text().toStdString();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: axo7_comptest_demo PORT [PICTURE.png]\n";
        return 2;
    }
    // As the programs do: a picture reader that leaves early is a write error.
    IgnoreBrokenPipes();
    QApplication app(argc, argv);
    InitAxoReg();
    LoadProgramSettings(TAxoProgram::axo7_comptest);
    // No one can press a button here: every box is recorded and printed.
    TScopedDialogFake dialogs;
    int rc = 1;
    {
        TfrmMain window;
        window.show();
        window.findChild<QComboBox*>("cbxPort")->setCurrentText(argv[1]);
        const bool read = RunJob(window, "btnRead");
        std::cout << "Read:              " << (read && dialogs->Calls().empty() ? "done" : "failed") << "\n"
                  << "Measuring rate:    " << Text(window, "ComboBox5") << "\n"
                  << "Memory full:       " << Text(window, "RadioButton1") << " / " << Text(window, "RadioButton2")
                  << "\n";
        for (const char* name : {"CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6"})
            std::cout << "Digital:           " << Text(window, name) << "\n";
        const std::pair<const char*, const char*> rows[] = {
            {"A1", "CheckBox7"}, {"A2", "CheckBox8"}, {"RH", "CheckBox10"}, {"T", "CheckBox11"}};
        for (const auto& [row, box] : rows)
            std::cout << "Analog:            " << Text(window, box) << " "
                      << Text(window, (std::string("ComboBox") + row).c_str()) << " "
                      << Text(window, (std::string("ValidateEdit") + row).c_str()) << " "
                      << Text(window, (std::string("Label_") + (box + 8)).c_str()) << "\n";
        std::cout << "Valve trigger:     " << Text(window, "ComboBox1") << " " << Text(window, "ComboBox2") << "\n"
                  << "Work output:       " << Text(window, "ComboBox3") << " " << Text(window, "ComboBox4") << "\n"
                  << "Pressure low/high: " << Text(window, "ValidateEdit1") << " / " << Text(window, "ValidateEdit2")
                  << " bar g\n"
                  << "Threshold:         " << Text(window, "ValidateEdit3") << " %\n"
                  << "Limit:             " << Text(window, "ValidateEdit4") << " ms\n"
                  << "Timeout:           " << Text(window, "ValidateEdit5") << " s" << std::endl;
        const bool written = read && RunJob(window, "btnWrite") && dialogs->Calls().empty();
        std::cout << "Written back:      " << (written ? "done" : "failed") << std::endl;
        for (const auto& call : dialogs->Calls())
            std::cout << "Message:           " << call.Message.Text << std::endl;
        if (argc > 2)
            SavePicture(window, argv[2]);
        rc = written ? 0 : 1;
        window.close();
    }
    JoinAllJobs(std::chrono::milliseconds(5000));
    return rc;
}
