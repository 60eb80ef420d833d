// The output manager's placeholder window: says that the output manager is not available yet and
// lists the command line it was started with.
#pragma once

#include "common/uProgramRun.h"

#include <QWidget>

#include <string>
#include <vector>

class QPlainTextEdit;

namespace axo::output {

// Line i: i in decimal, "> " and argument i; argument 0 is the program's own path.
std::vector<std::string> CommandLineLines(const std::string& programPath, const std::vector<std::string>& args);

class TForm4 : public QWidget {
public:
    // args: the command-line arguments without the program's own name.
    explicit TForm4(std::vector<std::string> args, QWidget* parent = nullptr);

    void FormCreate();
    std::vector<std::string> MemoLines() const;

private:
    std::vector<std::string> args_;
    QPlainTextEdit* memo_ = nullptr;
};

// The start of the placeholder: no settings, the arguments the application leaves, the window.
TProgramStart AxoOutputStart();

}  // namespace axo::output
