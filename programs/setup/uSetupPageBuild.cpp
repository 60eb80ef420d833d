#include "programs/setup/uSetupPageBuild.h"

#include "common/uAxoDlg1V0.h"
#include "common/uLangText.h"
#include "common/uQtText.h"
#include "common/uWidgetBuild.h"
#include "programs/setup/uSetupTexts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

namespace axo::setup {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = MakeButton(parent, name);
    b->setText(caption);
    return b;
}

QPushButton* Button(QWidget* parent, const char* name, const std::string& caption)
{
    return Button(parent, name, Q(caption));
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    return Button(parent, name, QString::fromUtf8(caption));
}

TValidateEdit* Edit(QWidget* parent, const char* name, TValidateMode mode, int maxLength)
{
    auto* e = MakeNamed<TValidateEdit>(parent, name);
    e->SetMode(mode);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

TValidateEdit* NumberEdit(QWidget* parent, const char* name, int maxLength)
{
    return Edit(parent, name, TValidateMode::vmUnsigned, maxLength);
}

QGridLayout* GroupGrid(QGroupBox* box)
{
    return new QGridLayout(box);
}

QStringList Items(std::initializer_list<const char*> fixed)
{
    QStringList out{L(text::Off)};
    for (const char* f : fixed)
        out << QString::fromUtf8(f);
    return out;
}

bool Refuse(const TTextRef& message)
{
    AxoDlg().ShowError(LoadLangString(message));
    return false;
}

}  // namespace axo::setup
