#pragma once

#include <QWidget>

#include <functional>
#include <vector>

// One of the pages of the configuration form. A page owns its controls and fills them itself; it
// asks for what it shows and reports what the user does through its events, which the form binds
// to its own, and the form only tells it what is selected and when texts change.
class TConfigurationFormTabSheet : public QWidget
{
  Q_OBJECT

public:
  using TTranslateEvent = std::function<QString(const QString& aText)>;
  using TNotifyEvent = std::function<void()>;

  explicit TConfigurationFormTabSheet(QWidget* aParent);

  // The page's controls that take the focus, top to bottom; the form strings them into its own
  // tab order.
  virtual std::vector<QWidget*> TabOrder() const = 0;

  void OnTranslate(TTranslateEvent aEvent) { mTranslateEvent = std::move(aEvent); }
  // The page made or dropped controls that take the focus.
  void OnTabOrderChanged(TNotifyEvent aEvent) { mTabOrderChangedEvent = std::move(aEvent); }

protected:
  QString Translate(const QString& aText) const;
  const TTranslateEvent& TranslateEvent() const { return mTranslateEvent; }
  void TabOrderChanged() const;

private:
  TTranslateEvent mTranslateEvent;
  TNotifyEvent mTabOrderChangedEvent;
};
