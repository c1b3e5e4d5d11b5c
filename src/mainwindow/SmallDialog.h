#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The shape the small dialogs of the main window share: a fixed border, a white background,
// centred over the window that opened it, and a bottom panel with OK (default) and Cancel. OK
// closes the dialog only when the values are valid; otherwise the dialog says what is wrong and
// puts the focus on the field to fix. The dialog opens with the focus on its first field.
class TSmallDialog : public QDialog
{
  Q_OBJECT

public:
  using TTranslateEvent = std::function<QString(const QString& aText)>;

  explicit TSmallDialog(QWidget* aParent = nullptr);

  void OnTranslate(TTranslateEvent aEvent) { mTranslateEvent = std::move(aEvent); }

protected:
  QString Translate(const QString& aText) const { return mTranslateEvent ? mTranslateEvent(aText) : aText; }
  // Translates the button texts and sets the caption.
  void InitializeFrame(const QString& aCaption);
  // Where the dialog's own controls go.
  QVBoxLayout* ContentLayout() const { return mContentLayout; }
  void showEvent(QShowEvent* aEvent) override;
  // What is wrong with the values (English, translated by the caller of Translate), empty when
  // they may be taken; aField gets the control to fix.
  virtual QString Validate(QWidget*& aField) const
  {
    (void)aField;
    return {};
  }
  // The control that gets the focus when the dialog opens.
  virtual QWidget* FirstField() const { return nullptr; }

public:
  // The text of the last refusal shown in the dialog; empty while there is none.
  QString ErrorText() const;

protected:

  QWidget* Panel_Bottom = nullptr;
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Cancel = nullptr;

private:
  void Button_OKClick();

  QVBoxLayout* mContentLayout = nullptr;
  QLabel* Label_Error = nullptr;
  TTranslateEvent mTranslateEvent;
};
