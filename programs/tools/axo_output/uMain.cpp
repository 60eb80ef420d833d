/*
 * Builds the output manager's placeholder window: two fixed labels say in German and English that
 * it is not available, and a read-only memo lists the program path and each command-line argument
 * with its position. The constructor lays out the widgets and then calls FormCreate, which sets
 * the title from the program file's version and fills the memo through CommandLineLines. MemoLines
 * reads the memo back line by line. AxoOutputStart describes the start: no settings, no
 * single-instance rule, German Qt translations and a window built from the command-line arguments.
 */
#include "programs/tools/axo_output/uMain.h"

#include "common/uFiles1V1.h"
#include "common/uLanguage1V2.h"
#include "common/uWinTools1V4.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace axo::output {

// Example: path /opt/x and arguments {"-a", "b"} give "0> /opt/x", "1> -a" and "2> b"; the
// arguments are numbered from 1 so the path keeps 0.
std::vector<std::string> CommandLineLines(const std::string& programPath, const std::vector<std::string>& args)
{
    std::vector<std::string> lines;
    lines.push_back("0> " + programPath);
    for (std::size_t i = 0; i < args.size(); ++i)
        lines.push_back(std::to_string(i + 1) + "> " + args[i]);
    return lines;
}

TForm4::TForm4(std::vector<std::string> args, QWidget* parent) : QWidget(parent), args_(std::move(args))
{
    setObjectName("Form4");
    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1");
    auto* german = new QLabel(QString::fromUtf8("Noch nicht verfügbar !"), panel);
    german->setObjectName("Label1");
    auto* english = new QLabel("Not yet available !", panel);
    english->setObjectName("Label2");
    auto* top = new QVBoxLayout(panel);
    top->addWidget(german);
    top->addWidget(english);

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName("Memo1");
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    // Stretch factor 1 gives the memo all extra height, while the panel keeps its natural size.
    layout->addWidget(memo_, 1);
    resize(480, 300);
    FormCreate();
}

void TForm4::FormCreate()
{
    setWindowTitle(QString::fromStdString("AXO Output Manager V" + GetFileVersionText(ProgramFileName())));
    QCoreApplication::setApplicationName("Output Manager ");
    memo_->clear();
    // The path of the program file itself: a relative or missing argv[0] says nothing reliable.
    for (const auto& line : CommandLineLines(ProgramFileName(), args_))
        memo_->appendPlainText(QString::fromStdString(line));
    // Appending leaves the cursor at the end of the last line, scrolled to it when it is wide.
    memo_->moveCursor(QTextCursor::Start);
    memo_->horizontalScrollBar()->setValue(0);
}

std::vector<std::string> TForm4::MemoLines() const
{
    std::vector<std::string> lines;
    // Splitting on newline yields one entry per memo line; an empty memo still gives one empty
    // string.
    for (const QString& l : memo_->toPlainText().split('\n'))
        lines.push_back(l.toStdString());
    return lines;
}

TProgramStart AxoOutputStart()
{
    return {
        // Loads no settings.
        .Program = TAxoProgram::axo_output,
        .Settings = TSettingsLoad::None,
        // Its texts are German: so are Qt's own (the memo's menu).
        .Language = [] { LoadQtTranslations(0); },
        .Instance = {TInstanceRule::None, {}},
        .Jobs = TJobsAtExit::Stop,
        .ExitBound = std::chrono::milliseconds(5000),
        .EndPortSearch = {},
        .Window = [] { return std::make_unique<TOneProgramWindow<TForm4>>(CmdLineArgs()); },
        .ArgumentsOfApplication = true,
    };
}

}  // namespace axo::output
