#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The green window shown while signing in. It stays above other windows without ever taking the
// focus, and paints itself at once when its texts change, because the sign-in blocks the UI
// thread right afterwards.
class TCorvantiConfiguration2014SplashForm : public QWidget
{
public:
  TCorvantiConfiguration2014SplashForm(const QString& aFontRegular, const QString& aFontBold);

  void ShowState(const QString& aHeader, const QString& aSubHeader);
  QString Header() const;
  QString SubHeader() const;

  QWidget* Panel_Back;
  QLabel* Label_Header;
  QLabel* Label_SubHeader;

protected:
  void moveEvent(QMoveEvent* aEvent) override;
  void showEvent(QShowEvent* aEvent) override;

private:
  void KeepOnTop();
};
