#include "mainwindow/ReplicatorNameForm.h"

#include <QLineEdit>
#include <QVBoxLayout>

TCorvantiConfiguration2014ReplicatorNameForm::TCorvantiConfiguration2014ReplicatorNameForm(QWidget* aParent)
    : TSmallDialog(aParent)
{
  setObjectName(QStringLiteral("CorvantiConfiguration2014ReplicatorNameForm"));
  Edit_Name = new QLineEdit(this);
  Edit_Name->setObjectName(QStringLiteral("Edit_Name"));
  Edit_Name->setMinimumWidth(300);
  ContentLayout()->addWidget(Edit_Name);
}

void TCorvantiConfiguration2014ReplicatorNameForm::Initialize()
{
  InitializeFrame(QStringLiteral("Recognition name"));
}

QString TCorvantiConfiguration2014ReplicatorNameForm::ReplicatorName() const
{
  return Edit_Name->text();
}

void TCorvantiConfiguration2014ReplicatorNameForm::SetReplicatorName(const QString& aReplicatorName)
{
  Edit_Name->setText(aReplicatorName);
}
