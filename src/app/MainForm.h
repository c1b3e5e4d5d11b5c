#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

class TCorvantiConfiguration2014;
class TConfigurationFormLink;
class TCodesignTrust;
class TPipePath;

// The hidden main window: reads the branding, owns the application object for the whole run and
// brings the program to the front when a second start asks for it. It is never shown.
class TCorvantiConfiguration2014MainForm : public QWidget
{
public:
  // aPipes: the folder of the pipes to the local service; aTrust: whose signatures its peers and
  // macros must carry; both as the program found them at its start.
  TCorvantiConfiguration2014MainForm(const QStringList& aArguments, const TPipePath& aPipes,
                                     const TCodesignTrust& aTrust,
                                     std::unique_ptr<TConfigurationFormLink> aConfigurationForm = nullptr);
  ~TCorvantiConfiguration2014MainForm() override;

  TCorvantiConfiguration2014& Application() { return *mCorvantiConfiguration2014; }

protected:
  bool event(QEvent* aEvent) override;

private:
  std::unique_ptr<TCorvantiConfiguration2014> mCorvantiConfiguration2014;
};
