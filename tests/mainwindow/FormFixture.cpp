/*
 * Builds a configuration form whose questions are answered from plain fixture fields and whose
 * actions end up as text in a journal. A test sets the fields, drives the form and then compares
 * the journal. Most getters read their field at the moment the form asks, so a value changed after
 * construction still counts. The action handlers only record: they leave the recognition list and
 * the state fields as they were, so a test that needs the effect of an action must set it itself.
 */
#include "FormFixture.h"

// The creator computer is the same name that the form gets as its own computer, so the record
// counts as made here. A test for a foreign recognition must overwrite that field.
TCorvanti2014CommunicationEventReplicatorInfoRecord NewReplicator(const QString& aId, const QString& aName)
{
  TCorvanti2014CommunicationEventReplicatorInfoRecord record;
  record.ReplicatorId = aId;
  record.ApplicationName = aName;
  record.Enabled = true;
  record.CreatorComputerName = QString::fromLatin1(TFormFixture::ThisComputer);
  record.DatasourceType = QStringLiteral("textfile");
  return record;
}

TCorvanti2014CommunicationReplicatorScriptRecord NewScript(const QString& aName, bool aEnabled)
{
  TCorvanti2014CommunicationReplicatorScriptRecord script;
  script.Name = aName;
  script.Enabled = aEnabled;
  return script;
}

// The callbacks keep a pointer to this fixture, so it must stay at its address: after a move they
// would still read the old object. The form is the last member with storage in the struct, so it
// is destroyed before the fields its callbacks use.
TFormFixture::TFormFixture() : mForm(std::make_unique<TCorvantiConfiguration2014ConfigurationForm>())
{
  using TForm = TCorvantiConfiguration2014ConfigurationForm;
  TForm& form = *mForm;
  TConfigurationFormClock clock;
  // Time stands still until a test assigns the tick or date fields; the three clocks move
  // independently of each other.
  clock.TickCount = [this] { return mTick; };
  clock.LocalNow = [this] { return mLocalNow; };
  clock.UtcNow = [this] { return mUtcNow; };
  form.SetClock(clock);
  form.OnGetThisComputerName([] { return QString::fromLatin1(ThisComputer); });
  form.OnClose([this] { mJournal << QStringLiteral("Close()"); });

  // A text without an entry comes back unchanged, so an empty table gives the source texts.
  form.OnTranslate([this](const QString& aText) { return mTranslations.value(aText, aText); });
  form.OnGetCurrentLanguageId([this] { return mLanguageId; });
  // Only the request is noted: the language getter keeps answering the old id.
  form.OnSetCurrentLanguageId(
      [this](int aId) { mJournal << QStringLiteral("SetCurrentLanguageId(%1)").arg(aId); });
  form.OnGetDatasourceSummary(
      [](const QString& aType, const TCorvanti2014CommunicationIdentifierValueRecordArray&) {
        return QStringLiteral("Summary of ") + aType;
      });
  form.OnGetPellamState([this] { return mPellamState; });
  form.OnGetPellamTimeDifference([this] { return mTimeDifference; });
  form.OnGetInstalledProgramVersion([this] { return mInstalledVersion; });
  // An unknown id gives a default-constructed progress record and adds nothing to the hash.
  form.OnGetIntegrationState([this](const QString& aId) { return mProgress.value(aId); });
  form.OnGetReplicatorCount([this] { return static_cast<int>(mReplicators.size()); });
  form.OnGetReplicatorId([this](int aIndex) {
    // QList::at asserts on a bad index, so the range is checked first and an index outside it
    // gives an empty id.
    return aIndex >= 0 && aIndex < mReplicators.size() ? mReplicators.at(aIndex).ReplicatorId : QString();
  });
  // The first record with the id wins; without a match the form gets a default record, with an
  // empty id unless the type sets one.
  form.OnGetReplicatorInfoRecord([this](const QString& aId) {
    for (const auto& record : mReplicators) {
      if (record.ReplicatorId == aId)
        return record;
    }
    return TCorvanti2014CommunicationEventReplicatorInfoRecord{};
  });
  form.OnGetVESKSignedInAs([this] { return mVESKSignedInAs; });
  form.OnGetVESKState([this] { return mVESKState; });
  form.OnGetSigninResultBetaVersions([this] { return mBetaVersions; });
  form.OnGetSigninResultCurrentVersion([this] { return mCurrentVersion; });
  form.OnGetSigninResultCurrentVersionUpdateLink([this] { return mUpdateLink; });
  form.OnGetSigninResultEmail([] { return QStringLiteral("ann.smith@example.com"); });
  form.OnGetSigninResultTenantName([] { return QStringLiteral("Smith Plumbing"); });
  form.OnGetSigninResultUserName([] { return QStringLiteral("Ann Smith"); });

  // Handlers take a copy of this lambda, because the local one is gone when the constructor
  // returns.
  auto journal = [this](const QString& aEntry) { mJournal << aEntry; };
  form.OnOpenLocationInfoForm(
      [journal](const QString& aId) { journal(QStringLiteral("OpenLocationInfoForm(%1)").arg(aId)); });
  form.OnOpenReplicatorNameForm(
      [journal](const QString& aId) { journal(QStringLiteral("OpenReplicatorNameForm(%1)").arg(aId)); });
  form.OnOpenSynchronizationInfoForm(
      [journal](const QString& aId) { journal(QStringLiteral("OpenSynchronizationInfoForm(%1)").arg(aId)); });
  form.OnOpenWizardFormRecognition([journal](const QString& aId, TForm::TUpdateType aType) {
    journal(QStringLiteral("OpenWizardFormRecognition(%1, %2)").arg(aId).arg(static_cast<int>(aType)));
  });
  form.OnOpenWizardFormScript([journal](const QString& aId, int aIndex) {
    journal(QStringLiteral("OpenWizardFormScript(%1, %2)").arg(aId).arg(aIndex));
  });
  form.OnReplicatorDelete(
      [journal](const QString& aId) { journal(QStringLiteral("ReplicatorDelete(%1)").arg(aId)); });
  form.OnReplicatorEnable([journal](const QString& aId, bool aEnabled) {
    journal(QStringLiteral("ReplicatorEnable(%1, %2)")
                .arg(aId, aEnabled ? QStringLiteral("true") : QStringLiteral("false")));
  });
  form.OnReplicatorSynchronize(
      [journal](const QString& aId) { journal(QStringLiteral("ReplicatorSynchronize(%1)").arg(aId)); });
  form.OnScriptEnable([journal](const QString& aId, int aIndex, bool aEnabled) {
    journal(QStringLiteral("ScriptEnable(%1, %2, %3)")
                .arg(aId)
                .arg(aIndex)
                .arg(aEnabled ? QStringLiteral("true") : QStringLiteral("false")));
  });
  form.OnSetReplicatorInfoRecord([this](const TCorvanti2014CommunicationEventReplicatorInfoRecord& aRecord) {
    // The journal line holds just the id, so the whole record is kept here for tests that check
    // its fields. The list still holds the old record.
    mLastSetRecord = aRecord;
    mJournal << QStringLiteral("SetReplicatorInfoRecord(%1)").arg(aRecord.ReplicatorId);
  });
  form.OnUpdateApplication([journal] { journal(QStringLiteral("UpdateApplication()")); });
  form.OnPellamReset([journal] { journal(QStringLiteral("PellamReset()")); });
  form.OnStartVESKService([journal](bool aRestart) {
    journal(QStringLiteral("StartVESKService(%1)")
                .arg(aRestart ? QStringLiteral("true") : QStringLiteral("false")));
  });
  form.OnShellOpen([journal](const QString& aTarget) {
    journal(QStringLiteral("ShellOpen(%1)").arg(aTarget));
    return true;
  });
}
