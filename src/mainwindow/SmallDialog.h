#pragma once

#include <QDialog>

#include <functional>

class QPushButton;
class QVBoxLayout;
class QWidget;

// The shape the small dialogs of the main window share: a fixed border, a white background,
// centred on the screen, and a bottom panel with OK (default) and Cancel.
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

  QWidget* Panel_Bottom = nullptr;
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Cancel = nullptr;

private:
  QVBoxLayout* mContentLayout = nullptr;
  TTranslateEvent mTranslateEvent;
};
