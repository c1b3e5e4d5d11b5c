#pragma once

#include "communication/CommunicationRecords.h"

#include <QString>

#include <functional>

class QWidget;
class TWizardStepDataSourceSettingsFrame;

// One kind of data source: its identity and flags, the settings page that edits its settings, and
// the requests to the local synchronization service, which does the actual reading. The pool
// creates one of each kind and wires its two events; the connector never talks to the service
// itself.
class TCorvantiConfiguration2014Datasource
{
public:
  using TSettings = TCorvanti2014CommunicationIdentifierValueRecordArray;
  using TStringToBooleanEvent = std::function<bool(const QString& aText)>;
  using TStringToStringEvent = std::function<QString(const QString& aText)>;

  TCorvantiConfiguration2014Datasource() = default;
  virtual ~TCorvantiConfiguration2014Datasource() = default;
  TCorvantiConfiguration2014Datasource(const TCorvantiConfiguration2014Datasource&) = delete;
  TCorvantiConfiguration2014Datasource& operator=(const TCorvantiConfiguration2014Datasource&) = delete;

  // A general-purpose method (file or database), offered as a large button on the type page.
  virtual bool BaseMethod() const { return false; }
  virtual bool CloudMethod() const { return false; }
  // Display name; also the text matched when the user picks the connector from the type list.
  virtual QString Header() const = 0;
  // Kept off the type page; still reachable by identifier.
  virtual bool HiddenMethod() const { return false; }
  // The data-source type stored in a recognition and sent to the local service.
  virtual QString Identifier() const = 0;
  virtual QString Subheader() const;
  // The connector's own settings page, owned by aOwner.
  virtual TWizardStepDataSourceSettingsFrame* CreateWizardStepFrame(QWidget* aOwner) const = 0;
  // The one-line description of a recognition reading from this connector.
  virtual QString GetSummary(const TSettings& aSettings) const;

  // Build the service request and hand it on through OnSendToCrmConnector.
  void RequestData(const QString& aRequestIdentifier, const TSettings& aSettings, int aCount) const;
  void RequestInfo(const QString& aRequestIdentifier, const TSettings& aSettings, const QString& aInfo) const;

  void OnSendToCrmConnector(TStringToBooleanEvent aEvent) { mSendToCrmConnectorEvent = std::move(aEvent); }
  void OnTranslate(TStringToStringEvent aEvent) { mTranslateEvent = std::move(aEvent); }

  // The untranslated text when no translator is assigned.
  QString Translate(const QString& aText) const;
  // aTemplate translated, then the first (case-sensitive) aPlaceholder replaced by aValue.
  QString TranslateWith(const QString& aTemplate, const QString& aPlaceholder, const QString& aValue) const;
  static QString ReplaceFirst(QString aText, const QString& aPlaceholder, const QString& aValue);

private:
  bool SendToCrmConnector(const QString& aMessage) const;

  TStringToBooleanEvent mSendToCrmConnectorEvent;
  TStringToStringEvent mTranslateEvent;
};
