#pragma once

#include "scripts/wizard/WizardStepScriptFrame.h"

#include <QDomElement>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QVBoxLayout;
class TKeyPressPanel;

// What the three action pages and the parameters page share: the script name, the help text of a
// predefined script, the automatic-execution box for scripts of no recognition, the link that
// restores the predefined values, and the lists that insert field placeholders into an edit.
class TWizardStepScriptActionFrame : public TWizardStepScriptFrame
{
  Q_OBJECT

public:
  TWizardStepScriptActionFrame(QWidget* aOwner, const TDatasourceFields& aDatasourceFields);

  void TranslateCaptions() override;

  QLabel* Label_SubHeaderHelp = nullptr;
  QLabel* Label_ScriptName = nullptr;
  QLineEdit* Edit_ScriptName = nullptr;
  QCheckBox* CheckBox_AutoExecute = nullptr;
  // Restores the predefined script's values; only on the action pages.
  TKeyPressPanel* mActionResetDefaults = nullptr;
  // Placeholder lists; only on the open-application and open-webpage pages.
  QLabel* Label_RecognitionFields = nullptr;
  QListWidget* ListBox_RecognitionFields = nullptr;
  QLabel* Label_CallFields = nullptr;
  QListWidget* ListBox_CallFields = nullptr;

protected:
  // The page's own controls go into this layout, between the name and the automatic box.
  QVBoxLayout* FieldsLayout() const { return mFieldsLayout; }
  // The caption of the automatic box ("... this action" or "... this script").
  virtual QString AutoExecuteCaption() const { return QStringLiteral("Automatically execute this action"); }

  // Fills name, help and automatic box from mScriptRecord; call first from ScriptRecordToControls.
  void CommonToControls();
  // Writes name and automatic execution into mScriptRecord.
  void CommonFromControls();

  // The "script" element of the script's file in the scripts folder; a null element when the
  // script names no file or the file cannot be read. aDocument keeps the element alive.
  QDomElement ScriptFileElement(QDomDocument& aDocument) const;
  // Text of the last child element named aName, exactly as written; empty when there is none.
  static QString ElementText(const QDomElement& aScript, const QString& aName, bool* aFound = nullptr);

  // Adds the restore link (caption translated); visible only while aVisible.
  void AddResetLink(const QString& aCaption, std::function<void()> aHandler);
  void ShowResetLink(bool aVisible);

  // Adds the recognition-field and call-field lists whose clicks insert into aTarget, with the
  // untranslated captions of their labels.
  void AddFieldLists(QLineEdit* aTarget, const QString& aRecognitionCaption, const QString& aCallCaption);
  // Inserts a placeholder into the target edit, replacing its selection, the caret after it.
  void InsertPlaceholder(const QString& aPlaceholder);

private:
  void FieldListClicked(QListWidget* aList, QListWidgetItem* aItem);

  QVBoxLayout* mFieldsLayout = nullptr;
  QLineEdit* mInsertTarget = nullptr;
  QString mRecognitionFieldsCaption;
  QString mCallFieldsCaption;
  QString mResetCaption;
  // Keeps the target's selection from when it last lost the focus (clicking a list takes the
  // focus, and a line edit drops its selection then).
  QObject* mSelectionKeeper = nullptr;
};
