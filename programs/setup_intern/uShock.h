// The shock threshold dialog: explains that only values beyond the threshold are recorded, takes
// the threshold and hands it back.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace axo {
class TValidateEdit;
}

namespace axo::intern {

class TfrmShock : public QDialog {
public:
    explicit TfrmShock(QWidget* parent = nullptr);

    // True with the entered threshold after OK; false (threshold untouched) otherwise.
    bool Execute(double& threshold);

    void btnOKClick();

private:
    void FormCreate();
    void SetTexts();

    QPlainTextEdit* memInfo = nullptr;
    QLabel* lblLevel = nullptr;
    QLabel* lblSign = nullptr;
    TValidateEdit* vdtLevel = nullptr;
    QLabel* lblUnit = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

}  // namespace axo::intern
