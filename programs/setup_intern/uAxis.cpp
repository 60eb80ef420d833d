/*
 * Draws an axis picture for each of two device variants and shows one of them at a time in a small
 * top-level window. Both pictures sit in one all-stacked layout, and the combo box's index decides
 * which label is visible. The button closes the window. The constructor builds and wires
 * everything, then FormCreate picks the first variant and sets the language texts.
 */
#include "programs/setup_intern/uAxis.h"

#include "common/uLangText.h"
#include "programs/setup_intern/uInternTexts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace axo::intern {
namespace {

// The three axes of a variant: x to the right, y upwards, z out of the housing's face.
QPixmap AxisPicture(const QString& variant, bool zUp)
{
    // The picture is drawn at a fixed 280 x 220 pixels, and the labels scale it to their own size.
    QPixmap pm(280, 220);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 2));
    p.drawRoundedRect(40, 40, 200, 140, 12, 12);
    p.setPen(QPen(Qt::black, 3));
    const QPoint o(140, 110);
    p.drawLine(o, o + QPoint(80, 0));
    p.drawText(o + QPoint(84, 5), "X");
    p.drawLine(o, o + QPoint(0, -60));
    p.drawText(o + QPoint(-4, -66), "Y");
    // Z points along the view: a circle with a centre dot when zUp is set, and a circle with a
    // diagonal stroke otherwise.
    p.drawEllipse(o, 8, 8);
    if (zUp)
        p.drawPoint(o);
    else
        p.drawLine(o + QPoint(-5, -5), o + QPoint(5, 5));
    p.drawText(o + QPoint(-24, 24), "Z");
    p.drawText(50, 30, variant);
    return pm;
}

}  // namespace

TfrmAxisHelp::TfrmAxisHelp(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmAxisHelp");
    setMinimumSize(300, 300);
    auto* pictures = new QWidget(this);
    auto* stack = new QStackedLayout(pictures);
    // StackAll lays both labels out together, so only the visibility set in ComboBox1Change
    // chooses the picture.
    stack->setStackingMode(QStackedLayout::StackAll);
    Image1 = new QLabel(pictures);
    Image1->setObjectName("Image1");
    Image2 = new QLabel(pictures);
    Image2->setObjectName("Image2");
    for (QLabel* l : {Image1, Image2}) {
        l->setScaledContents(true);
        stack->addWidget(l);
    }
    Image1->setPixmap(AxisPicture("AXO510S", true));
    Image2->setPixmap(AxisPicture("AXO510W", false));
    Button1 = new QPushButton(this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->addItems({"AXO510S", "AXO510W"});
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ComboBox1);
    bottom->addStretch(1);
    bottom->addWidget(Button1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(pictures, 1);
    v->addLayout(bottom);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int) { ComboBox1Change(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    FormCreate();
}

void TfrmAxisHelp::FormCreate()
{
    // addItems has already made index 0 current, so this emits no change signal; the direct call
    // below is what sets the visibility.
    ComboBox1->setCurrentIndex(0);
    ComboBox1Change();
    setWindowTitle(QString::fromStdString(LoadLangString(text::AxisCaption)));
    Button1->setText(QString::fromStdString(LoadLangString(text::AxisOk)));
}

void TfrmAxisHelp::ComboBox1Change()
{
    const bool second = ComboBox1->currentIndex() == 1;
    Image1->setVisible(!second);
    Image2->setVisible(second);
}

void TfrmAxisHelp::Button1Click()
{
    close();
}

}  // namespace axo::intern
