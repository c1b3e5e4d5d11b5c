#pragma once

#include "communication/CommunicationRecords.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The dialog in which the user names, types and defines a virtual column. Clicking a recognition
// field in its list writes that field's placeholder into the definition at the caret.
class TCorvantiConfiguration2014VirtualColumnConfigurationForm : public QDialog
{
  Q_OBJECT

public:
  using TTranslateEvent = std::function<QString(const QString& aText)>;

  explicit TCorvantiConfiguration2014VirtualColumnConfigurationForm(QWidget* aParent = nullptr);

  void OnTranslate(TTranslateEvent aEvent) { mTranslateEvent = std::move(aEvent); }
  // Puts the translated texts on the controls; call after OnTranslate is assigned.
  void TranslateCaptions();

  QString ColumnCaption() const;
  void SetColumnCaption(const QString& aCaption);
  QString ColumnDefinition() const;
  void SetColumnDefinition(const QString& aDefinition);
  // Custom field when nothing, or nothing known, is selected.
  TCorvanti2014CommunicationDatasourceFieldTypeEnum ColumnType() const;
  // A value outside the ten types changes nothing.
  void SetColumnType(int aType);
  // The labels offered in the list of recognition fields, in this order.
  void SetDatasourceFieldLabels(const QStringList& aLabels);

  QLineEdit* Edit_Name = nullptr;
  QLineEdit* Edit_Definition = nullptr;
  QComboBox* ComboBox_Type = nullptr;
  QListWidget* ListBox_RecognitionFields = nullptr;
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Cancel = nullptr;

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
  void ListBox_RecognitionFieldsClick(QListWidgetItem* aItem);
  QString Translate(const QString& aText) const { return mTranslateEvent ? mTranslateEvent(aText) : aText; }

  QLabel* Label_Name = nullptr;
  QLabel* Label_Definition = nullptr;
  QLabel* Label_Type = nullptr;
  QLabel* Label_RecognitionFields = nullptr;
  // Where the caret and selection of the definition were when it lost the focus to the list,
  // which takes the selection away from a line edit.
  int mDefinitionSelectionStart = -1;
  int mDefinitionSelectionLength = 0;
  int mDefinitionCursor = -1; // -1: never left, the edit's own caret counts
  TTranslateEvent mTranslateEvent;
};
