// The axis help of the internal set-up program: the accelerometer axes of one of two device
// variants, chosen in a combo box.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace axo::intern {

class TfrmAxisHelp : public QWidget {
public:
    explicit TfrmAxisHelp(QWidget* parent = nullptr);

    void ComboBox1Change();
    void Button1Click();

private:
    void FormCreate();

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPushButton* Button1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
};

}  // namespace axo::intern
