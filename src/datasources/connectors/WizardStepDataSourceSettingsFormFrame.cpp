/*
 * Builds a settings page from a form description, so a connector can have a page without layout
 * code of its own. The constructor turns each input into a row and records its controls in
 * mControls; the other methods walk that list to translate, check, return and load values. An
 * entry has either Check or Edit set, and the null pointer tells the methods which kind of row
 * they have. User edits go through SettingEditChanged to StateChanged.
 */
#include "datasources/connectors/WizardStepDataSourceSettingsFormFrame.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

TWizardStepDataSourceSettingsFormFrame::TWizardStepDataSourceSettingsFormFrame(
    QWidget* aOwner, const QString& aDatasourceHeader, const QString& aDatasourceIdentifier,
    TDatasourceSettingsForm aForm)
    : TWizardStepDataSourceSettingsFrame(aOwner, aDatasourceHeader, aDatasourceIdentifier),
      mForm(std::move(aForm))
{
  mControls.reserve(mForm.Inputs.size());
  for (const TDatasourceSettingInput& input : mForm.Inputs) {
    // Points into mForm.Inputs, so that list must not be changed or reallocated while the page
    // lives.
    TInputControls controls{&input};
    const QString name = QString::fromLatin1(input.ControlName);
    const int top = AddRow(controls.Label, name);
    if (input.Kind == TDatasourceSettingInput::eCheckBox) {
      // The box carries its own caption; the row label is not needed.
      controls.Label->hide();
      controls.Check = new QCheckBox(this);
      controls.Check->setObjectName(QStringLiteral("CheckBox_") + name);
      // Set before the signal is connected, so the default does not report a change during
      // construction.
      controls.Check->setChecked(input.DefaultChecked);
      controls.Check->setGeometry(LabelLeft, top, InputLeft + InputWidth - LabelLeft, 22);
      connect(controls.Check, &QCheckBox::toggled, this, [this] { SettingEditChanged(); });
    } else {
      controls.Edit = new QLineEdit(this);
      controls.Edit->setObjectName(QStringLiteral("Edit_") + name);
      controls.Edit->setGeometry(InputLeft, top, InputWidth, 22);
      if (input.Kind == TDatasourceSettingInput::eMaskedEdit)
        controls.Edit->setEchoMode(QLineEdit::Password);
      connect(controls.Edit, &QLineEdit::textChanged, this, [this] { SettingEditChanged(); });
      if (input.Note != nullptr) {
        controls.Note = new QLabel(this);
        controls.Note->setObjectName(QStringLiteral("Label_") + name + QStringLiteral("Note"));
        controls.Note->move(InputLeft + InputWidth + 8, top + 3);
      }
    }
    mControls.push_back(controls);
  }
}

// Uses up the next row, creates its label and returns the row's top for the input. The label
// starts 3 pixels lower to line its 18 pixel height up with the 22 pixel input.
int TWizardStepDataSourceSettingsFormFrame::AddRow(QLabel*& aLabel, const QString& aControlName)
{
  const int top = RowTop(mRowCount++);
  aLabel = new QLabel(this);
  aLabel->setObjectName(QStringLiteral("Label_") + aControlName);
  aLabel->setGeometry(LabelLeft, top + 3, InputLeft - LabelLeft - 8, 18);
  return top;
}

void TWizardStepDataSourceSettingsFormFrame::TranslateCaptions()
{
  TWizardStepDataSourceSettingsFrame::TranslateCaptions();
  for (const TInputControls& controls : mControls) {
    const QString text = QString::fromUtf8(controls.Input->Label);
    const QString shown = controls.Input->Translated ? Translate(text) : text;
    if (controls.Check != nullptr) {
      controls.Check->setText(shown);
      controls.Label->clear();
    } else {
      controls.Label->setText(shown);
    }
    if (controls.Note != nullptr) {
      controls.Note->setText(QStringLiteral("* ") + Translate(QString::fromUtf8(controls.Input->Note)));
      // The note was only moved into place, so its size has to be fitted to each new text.
      controls.Note->adjustSize();
    }
  }
}

bool TWizardStepDataSourceSettingsFormFrame::ReadyToProceed() const
{
  bool anyChecked = false;
  bool anyBox = false;
  for (const TInputControls& controls : mControls) {
    if (controls.Check != nullptr) {
      anyBox = true;
      // Boxes count as a group: with RequireOneChecked one checked box is enough, and a form
      // without boxes passes. Required is not looked at for a box.
      anyChecked = anyChecked || controls.Check->isChecked();
    } else if (controls.Input->Required && controls.Edit->text().isEmpty()) {
      return false;
    }
  }
  return !mForm.RequireOneChecked || !anyBox || anyChecked;
}

void TWizardStepDataSourceSettingsFormFrame::StartDataRequest()
{
  TWizardStepDataSourceSettingsFrame::StartDataRequest();
  ShowCheckingState();
}

int TWizardStepDataSourceSettingsFormFrame::StateLabelTop() const
{
  // Rows count from 0, so the row count is also the index of the first free row.
  return RowTop(mRowCount);
}

TWizardStepDataSourceSettingsFrame::TSettings
TWizardStepDataSourceSettingsFormFrame::DatasourceSettings() const
{
  TSettings settings;
  for (const TInputControls& controls : mControls) {
    const QString identifier = QString::fromLatin1(controls.Input->Identifier);
    if (controls.Check != nullptr)
      settings.append({identifier, QVariant(controls.Check->isChecked())});
    else
      settings.append({identifier, QVariant(controls.Edit->text())});
  }
  return settings;
}

void TWizardStepDataSourceSettingsFormFrame::SetDatasourceSettings(const TSettings& aSettings)
{
  for (const TInputControls& controls : mControls) {
    const QVariant value = GetIdentifierValue(aSettings, QString::fromLatin1(controls.Input->Identifier));
    // One of the two pointers is null in each row, which QSignalBlocker accepts. Blocking leaves
    // one StateChanged at the end instead of one per changed input.
    const QSignalBlocker blockEdit(controls.Edit);
    const QSignalBlocker blockCheck(controls.Check);
    if (controls.Check != nullptr)
      controls.Check->setChecked(value.isValid() && !value.isNull() ? value.toBool()
                                                                    : controls.Input->DefaultChecked);
    else
      controls.Edit->setText(value.toString());
  }
  StateChanged();
}

void TWizardStepDataSourceSettingsFormFrame::SettingEditChanged()
{
  StateChanged();
}

QLineEdit* TWizardStepDataSourceSettingsFormFrame::Edit(const QString& aControlName) const
{
  // Relies on the object names given in the constructor. The result is null for an unknown name
  // and also for an input that is a box.
  return findChild<QLineEdit*>(QStringLiteral("Edit_") + aControlName, Qt::FindDirectChildrenOnly);
}

QCheckBox* TWizardStepDataSourceSettingsFormFrame::CheckBox(const QString& aControlName) const
{
  return findChild<QCheckBox*>(QStringLiteral("CheckBox_") + aControlName, Qt::FindDirectChildrenOnly);
}
