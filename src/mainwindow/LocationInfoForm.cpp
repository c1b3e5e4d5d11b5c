#include "mainwindow/LocationInfoForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TCorvantiConfiguration2014LocationInfoForm::TCorvantiConfiguration2014LocationInfoForm(QWidget* aParent)
    : TSmallDialog(aParent)
{
  setObjectName(QStringLiteral("CorvantiConfiguration2014LocationInfoForm"));
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(12);
  Label_AreaCode = new QLabel(QStringLiteral("Database area code"), this);
  Label_AreaCode->setObjectName(QStringLiteral("Label_AreaCode"));
  Edit_AreaCode = new QLineEdit(this);
  Edit_AreaCode->setObjectName(QStringLiteral("Edit_AreaCode"));
  Label_CountryCode = new QLabel(QStringLiteral("Database country code"), this);
  Label_CountryCode->setObjectName(QStringLiteral("Label_CountryCode"));
  Edit_CountryCode = new QLineEdit(this);
  Edit_CountryCode->setObjectName(QStringLiteral("Edit_CountryCode"));
  Edit_AreaCode->setMinimumWidth(140);
  grid->addWidget(Label_AreaCode, 0, 0);
  grid->addWidget(Edit_AreaCode, 0, 1);
  grid->addWidget(Label_CountryCode, 1, 0);
  grid->addWidget(Edit_CountryCode, 1, 1);
  ContentLayout()->addLayout(grid);
}

void TCorvantiConfiguration2014LocationInfoForm::Initialize()
{
  InitializeFrame(QStringLiteral("Enter the import number settings"));
  Label_AreaCode->setText(Translate(QStringLiteral("Database area code")));
  Label_CountryCode->setText(Translate(QStringLiteral("Database country code")));
}

QString TCorvantiConfiguration2014LocationInfoForm::AreaCode() const
{
  return Edit_AreaCode->text();
}

void TCorvantiConfiguration2014LocationInfoForm::SetAreaCode(const QString& aAreaCode)
{
  Edit_AreaCode->setText(aAreaCode);
}

QString TCorvantiConfiguration2014LocationInfoForm::CountryCode() const
{
  return Edit_CountryCode->text();
}

void TCorvantiConfiguration2014LocationInfoForm::SetCountryCode(const QString& aCountryCode)
{
  Edit_CountryCode->setText(aCountryCode);
}
