/*
 * Asks for the name of a recognition in a single field. ReplicatorName trims the text, and
 * Validate judges that trimmed value, so a name of blanks counts as empty and spaces at the ends
 * do not count towards the limit.
 */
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
  // Far above MaxNameLength, so that a name of 101 characters reaches CheckName and is refused
  // with a reason instead of being cut to fit.
  Edit_Name->setMaxLength(1000);
  ContentLayout()->addWidget(Edit_Name);
}

void TCorvantiConfiguration2014ReplicatorNameForm::Initialize()
{
  InitializeFrame(QStringLiteral("Recognition name"));
}

QString TCorvantiConfiguration2014ReplicatorNameForm::CheckName(const QString& aName)
{
  if (aName.isEmpty())
    return QStringLiteral("Enter a name for the recognition");
  if (aName.size() > MaxNameLength)
    return QStringLiteral("A recognition name has at most 100 characters");
  return {};
}

QString TCorvantiConfiguration2014ReplicatorNameForm::Validate(QWidget*& aField) const
{
  aField = Edit_Name;
  return CheckName(ReplicatorName());
}

QWidget* TCorvantiConfiguration2014ReplicatorNameForm::FirstField() const
{
  return Edit_Name;
}

QString TCorvantiConfiguration2014ReplicatorNameForm::ReplicatorName() const
{
  return Edit_Name->text().trimmed();
}

void TCorvantiConfiguration2014ReplicatorNameForm::SetReplicatorName(const QString& aReplicatorName)
{
  Edit_Name->setText(aReplicatorName);
}
