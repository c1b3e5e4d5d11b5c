#pragma once

#include "platform/DesktopAutomation.h"

#include <QDialog>
#include <QIcon>
#include <QString>

#include <functional>
#include <vector>

class QPushButton;
class QTreeWidget;

// One running application as the list shows it.
struct TApplicationRecord
{
  QString Caption;
  QIcon Icon;
  QString ExePath;
};

// Lists the applications that have a visible top-level window so that the user can pick the one
// a script should look for.
class TRunningApplicationsForm : public QDialog
{
  Q_OBJECT

public:
  using TStringToStringEvent = std::function<QString(const QString& aText)>;

  // aDesktop may be null (no desktop: an empty list). Windows of this program are never listed.
  TRunningApplicationsForm(QWidget* aParent, TDesktopAutomation* aDesktop);

  void OnTranslate(TStringToStringEvent aEvent) { mTranslateEvent = std::move(aEvent); }

  // Translates the texts and fills the list.
  void Initialize();

  QString SelectedApplicationCaption() const;
  QString SelectedApplicationExePath() const;
  const std::vector<TApplicationRecord>& ActiveApplications() const { return mActiveApplications; }

  // The applications of aDesktop's visible top-level windows without owner, top first: titles cut
  // to 128 characters, empty titles and "Program Manager" left out, windows of process
  // aOwnProcessId left out; icons at aSmallIconSize pixels.
  static std::vector<TApplicationRecord> CollectApplications(TDesktopAutomation& aDesktop,
                                                             qint64 aOwnProcessId, int aSmallIconSize);

  QTreeWidget* ListView_Applications = nullptr;
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Cancel = nullptr;

private:
  QString Translate(const QString& aText) const { return mTranslateEvent ? mTranslateEvent(aText) : aText; }
  void UpdateOk();

  TDesktopAutomation* mDesktop;
  std::vector<TApplicationRecord> mActiveApplications;
  int mSelectedActiveApplicationIndex = -1;
  TStringToStringEvent mTranslateEvent;
};
