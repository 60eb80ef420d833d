/*
 * Builds the converter's window and runs the conversions one at a time through job_.
 * StartConversion has job_ start a TConvertThread, whose reports come back through ConversionDone.
 * A text report updates the status line; any other status tells job_ that the job ended, and
 * job_'s Done handler then calls NextConversion. NextConversion moves position_ on and either
 * starts the next list entry or, in command-line mode, closes the window.
 */
#include "programs/tools/axo2awd/uMain.h"

#include "common/uAxoDlg1V0.h"
#include "common/uAxoReg1V0.h"
#include "common/uFiles1V1.h"
#include "common/uQtText.h"
#include "common/uSettingsValues.h"
#include "common/uValidateEdit1V0.h"
#include "common/uWidgetBuild.h"
#include "common/uWinTools1V4.h"
#include "link/uJobEvents.h"
#include "programs/tools/axo2awd/uAwdTexts.h"
#include "programs/tools/axo2awd/uConvertThread.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace axo::awd {
namespace {

constexpr int kExitTimerMs = 1000;
constexpr int kStatusWidth = 460;

}  // namespace

// The Done handler given to job_ here is what chains the list: each finished conversion leads to
// NextConversion.
TForm1::TForm1(std::vector<std::string> args, QWidget* parent)
    : QWidget(parent), job_(this, {.StopDelayMs = kExitTimerMs, .SecondCloseGoes = true, .ParkFocus = false},
                            {.Done = [this](int) { NextConversion(); }})
{
    setObjectName("Form1");
    BuildControls();
    setWindowTitle(
        Q(std::string(text::CaptionPrefix) + text::CaptionName + text::V + GetFileVersionText(ProgramFileName())));
    QCoreApplication::setApplicationName(QString::fromUtf8(text::ApplicationTitle));

    const TRegAwd& reg = RegAwd();
    // ClampChannelChoice keeps a stored value outside 0..3 from asking for a button id that was
    // never added; button() would give null then.
    choice_->button(ClampChannelChoice(reg.Select))->setChecked(true);
    edLimit_->SetAsFloat(reg.Limit);
    edGain_->SetAsFloat(reg.Gain);

    // Two arguments are the input and the output file. The list panel is hidden, so the window
    // shows only the status line. The channel, limit and gain come from the stored settings just
    // applied.
    if (args.size() == 2) {
        commandLine_ = true;
        list_->clear();
        position_ = 0;
        SetFullLayout(false);
        StartConversion(args[0], args[1]);
    } else {
        SetFullLayout(true);
    }
}

TForm1::~TForm1()
{
    // FormDestroy
    job_.Terminate();
    SaveProgramSettings(TAxoProgram::axo2awd);
}

void TForm1::BuildControls()
{
    panel1_ = new QWidget(this);
    panel1_->setObjectName("Panel1");
    list_ = new QListWidget(panel1_);
    list_->setObjectName("ListBox1");
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setMinimumSize(320, 200);
    auto* add = MakeButton(panel1_, "Button1", QString::fromUtf8(text::Add));
    auto* del = MakeButton(panel1_, "Button2", QString::fromUtf8(text::Delete));
    auto* delAll = MakeButton(panel1_, "Button3", QString::fromUtf8(text::DeleteAll));
    connect(add, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(del, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(delAll, &QPushButton::clicked, this, [this] { Button3Click(); });
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(del);
    listButtons->addWidget(delAll);
    auto* left = new QVBoxLayout;
    left->addWidget(list_);
    left->addLayout(listButtons);

    auto* group = new QGroupBox(QString::fromUtf8(text::Channel), panel1_);
    group->setObjectName("RadioGroup1");
    choice_ = new QButtonGroup(group);
    auto* radios = new QVBoxLayout(group);
    // Each radio button's id is its index in kAwdChannelNames, so checkedId() is the channel
    // choice 0..3.
    for (std::size_t i = 0; i < kAwdChannelNames.size(); ++i) {
        auto* r =
            new QRadioButton(QString::fromUtf8(kAwdChannelNames[i].data(), int(kAwdChannelNames[i].size())), group);
        r->setObjectName(QString("RadioGroup1_%1").arg(i));
        choice_->addButton(r, static_cast<int>(i));
        radios->addWidget(r);
    }
    edLimit_ = new TValidateEdit(panel1_);
    edLimit_->setObjectName("edLimit");
    edLimit_->SetMode(TValidateMode::vmFloat);
    edGain_ = new TValidateEdit(panel1_);
    edGain_->setObjectName("edGain");
    edGain_->SetMode(TValidateMode::vmFloat);
    auto* edits = new QFormLayout;
    edits->addRow(QString::fromUtf8(text::Limit), edLimit_);
    edits->addRow(QString::fromUtf8(text::Gain), edGain_);
    auto* start = MakeButton(panel1_, "btnStart", QString::fromUtf8(text::Start));
    auto* exit = MakeButton(panel1_, "btnExit", QString::fromUtf8(text::Exit));
    connect(start, &QPushButton::clicked, this, [this] { btnStartClick(); });
    connect(exit, &QPushButton::clicked, this, [this] { btnExitClick(); });
    auto* right = new QVBoxLayout;
    right->addWidget(group);
    right->addLayout(edits);
    right->addStretch();
    right->addWidget(start);
    right->addWidget(exit);
    auto* top = new QHBoxLayout(panel1_);
    top->addLayout(left, 1);
    top->addLayout(right);

    panel2_ = new QWidget(this);
    panel2_->setObjectName("Panel2");
    status_ = new QLabel(panel2_);
    status_->setObjectName("StatusLine");
    status_->setWordWrap(true);
    status_->setMinimumWidth(kStatusWidth);
    status_->setTextFormat(Qt::PlainText);
    auto* statusLayout = new QVBoxLayout(panel2_);
    statusLayout->addWidget(status_);

    // The client area is exactly the visible panels.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // With a fixed size constraint the window follows the layout's size hint, so hiding panel1_
    // shrinks it to the status line.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(panel1_);
    layout->addWidget(panel2_);
}

void TForm1::SetFullLayout(bool full)
{
    panel1_->setVisible(full);
}

int TForm1::Choice() const
{
    // checkedId() is -1 when no button is checked; that case maps to channel 0.
    return std::max(0, choice_->checkedId());
}

void TForm1::StartConversion(const std::string& input, const std::string& output)
{
    // The report can arrive after the window is gone; QPointer is null then, and that report is
    // dropped.
    QPointer<TForm1> self(this);
    job_.Start(0, [&] {
        // Limit and gain are taken from RegAwd, not from the edits, so btnStartClick stores the
        // edits there first.
        return TConvertThread::Start({input, output, Choice(), RegAwd().Limit, RegAwd().Gain},
                                     [self](int status, const std::string& text) {
                                         if (self)
                                             self->ConversionDone(status, text);
                                     });
    });
}

void TForm1::StartEntry()
{
    // position_ is below the list's count here: btnStartClick requires a non-empty list, and
    // NextConversion checks the count before calling.
    const std::string input = list_->item(position_)->text().toStdString();
    StartConversion(input, ReplaceFileExt(input, ".awd"));
}

void TForm1::Button1Click()
{
    std::string folder = RegMain().FileDir;
    if (folder.empty())
        folder = AddBackslash(QDir::currentPath().toStdString());
    std::vector<std::string> files;
    if (!AxoDlg().OpenFilesDialog({}, folder, files))
        return;
    // The folder of the last chosen file becomes the next dialog's start folder.
    RegMain().FileDir = GetFilePath(files.back());
    for (const auto& f : files)
        list_->addItem(Q(f));
}

void TForm1::Button2Click()
{
    // Going backwards keeps the indexes of the rows still to check valid while takeItem removes
    // rows; delete frees the taken item.
    for (int i = list_->count() - 1; i >= 0; --i)
        if (list_->item(i)->isSelected())
            delete list_->takeItem(i);
}

void TForm1::Button3Click()
{
    list_->clear();
}

void TForm1::btnStartClick()
{
    // A second Start is ignored while job_ still holds a handle.
    if (!job_.Handle().Empty() || list_->count() == 0)
        return;
    TRegAwd& reg = RegAwd();
    // Stored before the first entry starts, since every conversion of this run reads them from
    // RegAwd.
    reg.Limit = edLimit_->AsFloat();
    reg.Gain = edGain_->AsFloat();
    reg.Select = Choice();
    position_ = 0;
    StartEntry();
}

void TForm1::btnExitClick()
{
    close();
}

int TForm1::ExitStatus() const
{
    // Example: a command-line run closed while its last report was a text (status 0) returns 2
    // (awdCancelled) rather than 0. A run that already reported a final status keeps that status.
    return commandLine_ && closedDuringConversion_ && exitStatus_ == awdText ? int(awdCancelled) : exitStatus_;
}

void TForm1::ConversionDone(int status, const std::string& text)
{
    // Every report, text ones too, replaces the status, so after the end it holds the final one.
    exitStatus_ = status;
    if (status == awdText) {
        status_->setText(Q(text));
        lastText_ = text;
        return;
    }
    // From a shell the failure's text goes to standard error as well; only the status line shows it.
    if (commandLine_ && status >= awdFailed && !lastText_.empty())
        std::fprintf(stderr, "%s\n", lastText_.c_str());
    // Cleared so the next file's failure never prints this file's text.
    lastText_.clear();
    // The conversion's end, failed or not (its status line told which): the sequence of every job.
    job_.Message(TMessage{kMsgJob, evJobDone, 0});
}

void TForm1::NextConversion()
{
    ++position_;
    // After a close request no further file is started: the window is about to close.
    if (job_.Closing())
        return;
    // When the list runs out in window mode nothing more starts and the window stays open. In
    // command-line mode the single file is done and the window closes.
    if (!commandLine_ && position_ < list_->count())
        StartEntry();
    else if (commandLine_)
        close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // FormCloseQuery: a running conversion is told to stop; the window closes a second later.
    if (job_.CloseRequested() != TCloseDecision::Close) {
        event->ignore();
        return;
    }
    // Records whether a conversion was still running when the close was accepted; ExitStatus turns
    // that into a cancel code.
    closedDuringConversion_ = job_.Active();
    event->accept();
}

}  // namespace axo::awd
