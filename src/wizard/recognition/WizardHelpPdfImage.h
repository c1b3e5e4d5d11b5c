#pragma once

#include <QLabel>
#include <QString>

class TProcessLauncher;

// The help link of the recognition wizard's pages: a small document picture, placed after the page
// title, that opens the help PDF of the chosen application preset. Hidden while there is no PDF.
class TWizardHelpPdfImage : public QLabel
{
  Q_OBJECT

public:
  explicit TWizardHelpPdfImage(QWidget* aParent);

  // The PDF's file name inside aPresetFolder; hides the image when empty.
  void SetHelpPdf(const QString& aPresetFolder, const QString& aHelpPdf);
  const QString& HelpPdf() const { return mHelpPdf; }
  // The full path that a click opens; empty when there is no PDF.
  QString HelpPdfPath() const;

  // The PDF opens in the desktop's default program, started (xdg-open) by this launcher; a
  // click opens nothing before one is set.
  void SetProcessLauncher(TProcessLauncher* aLauncher) { mLauncher = aLauncher; }

  // Opens the PDF when the file exists.
  void Open() const;

protected:
  void mouseReleaseEvent(QMouseEvent* aEvent) override;

private:
  QString mPresetFolder;
  QString mHelpPdf;
  TProcessLauncher* mLauncher = nullptr;
};
