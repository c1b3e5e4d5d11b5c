/*
 * Builds the main window, with a menu on the left and a stack of pages on the right, and keeps
 * both in step with the application object, which it asks through callbacks. Its central state is
 * the selected id and script index. RepaintReplicators rebuilds the menu entries from fresh
 * answers, and menu clicks, language changes and sign-in all end up in SelectReplicator, which
 * checks the selection, passes it to the pages and repaints the menu. Unset callbacks have neutral
 * answers, so the window can be built before its owner has connected anything. StateSignedIn fills
 * and shows the window; StateSignedOut hides it.
 */
#include "mainwindow/ConfigurationForm.h"

#include "mainwindow/CallFieldScriptTabSheet.h"
#include "mainwindow/ConfigurationFormControls.h"
#include "mainwindow/GeneralInformationTabSheet.h"
#include "mainwindow/PlainTextLabels.h"
#include "mainwindow/ReplicatorTabSheet.h"
#include "widgets/KeyPressPanel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

static void InitMainWindowResources()
{
  // Q_INIT_RESOURCE must be used outside any namespace, hence a function of its own. In a static
  // library the linker may leave the resources out without this call, and the pixmap paths would
  // then find nothing.
  Q_INIT_RESOURCE(mainwindow);
}

namespace {

constexpr int MenuWidth = 240;
constexpr int MenuEntryHeight = 26;

} // namespace

TCorvantiConfiguration2014ConfigurationForm::TCorvantiConfiguration2014ConfigurationForm(QWidget* aParent)
    : QWidget(aParent), mClock(TConfigurationFormClock::System())
{
  // Comes first because BuildControls loads pixmaps from these resources.
  InitMainWindowResources();
  setObjectName(QStringLiteral("CorvantiConfiguration2014ConfigurationForm"));
  // Its own task-bar button and no owner: a top-level window even when a parent is given.
  setWindowFlag(Qt::Window, true);
  BuildControls();
  // This and the following steps work on the controls that BuildControls has just made, so they
  // cannot move above it.
  UpdateTabOrder();
  SetLabelsPlainText(this);
  ApplyFonts();
  setWindowTitle(Branding().Application);
  // No callback can be connected during construction, so there is no selection to check and the
  // page is shown directly.
  ShowGeneralInformationPage();
  PellamStateChanged();
}

TCorvantiConfiguration2014ConfigurationForm::~TCorvantiConfiguration2014ConfigurationForm() = default;

// ---------------------------------------------------------------------------------------------
// Neutral answers

QString TCorvantiConfiguration2014ConfigurationForm::Translate(const QString& aText) const
{
  // Without a translator the text comes back as it is, with any branding placeholder in it still
  // unfilled.
  return mTranslateEvent ? mTranslateEvent(aText) : aText;
}

int TCorvantiConfiguration2014ConfigurationForm::CurrentLanguageId() const
{
  // 9 is the Windows primary language id of English, the language the texts are written in.
  return mGetCurrentLanguageIdEvent ? mGetCurrentLanguageIdEvent() : 9;
}

TPellamStateEnum TCorvantiConfiguration2014ConfigurationForm::PellamState() const
{
  // A form that is not connected reports the OK state rather than a failure.
  return mGetPellamStateEvent ? mGetPellamStateEvent() : ePellamStateOK;
}

TDateTime TCorvantiConfiguration2014ConfigurationForm::PellamTimeDifference() const
{
  return mGetPellamTimeDifferenceEvent ? mGetPellamTimeDifferenceEvent() : 0;
}

QString TCorvantiConfiguration2014ConfigurationForm::InstalledProgramVersion() const
{
  return Ask(mGetInstalledProgramVersionEvent);
}

TVESKIntegrationProgressInfoRecord
TCorvantiConfiguration2014ConfigurationForm::IntegrationState(const QString& aReplicatorId) const
{
  return mGetIntegrationStateEvent ? mGetIntegrationStateEvent(aReplicatorId)
                                   : TVESKIntegrationProgressInfoRecord{};
}

int TCorvantiConfiguration2014ConfigurationForm::ReplicatorCount() const
{
  return mGetReplicatorCountEvent ? mGetReplicatorCountEvent() : 0;
}

QString TCorvantiConfiguration2014ConfigurationForm::ReplicatorId(int aIndex) const
{
  return mGetReplicatorIdEvent ? mGetReplicatorIdEvent(aIndex) : QString();
}

TCorvantiConfiguration2014ConfigurationForm::TReplicatorInfoRecord
TCorvantiConfiguration2014ConfigurationForm::ReplicatorInfoRecord(const QString& aReplicatorId) const
{
  return mGetReplicatorInfoRecordEvent ? mGetReplicatorInfoRecordEvent(aReplicatorId)
                                       : TReplicatorInfoRecord{};
}

bool TCorvantiConfiguration2014ConfigurationForm::ReplicatorExists(const QString& aReplicatorId) const
{
  // An empty id stands for the general information page, so it must not match an entry, not even
  // one whose id callback is unset and answers with an empty string.
  if (aReplicatorId.isEmpty())
    return false;
  // The owner's list is asked entry by entry: an unknown id among five entries costs one call for
  // the count and five for the ids.
  const int count = ReplicatorCount();
  for (int index = 0; index < count; ++index) {
    if (ReplicatorId(index) == aReplicatorId)
      return true;
  }
  return false;
}

QString TCorvantiConfiguration2014ConfigurationForm::VESKSignedInAs() const
{
  return Ask(mGetVESKSignedInAsEvent);
}

int TCorvantiConfiguration2014ConfigurationForm::VESKState() const
{
  return mGetVESKStateEvent ? mGetVESKStateEvent() : 0;
}

QString TCorvantiConfiguration2014ConfigurationForm::Ask(const TGetStringEvent& aEvent)
{
  return aEvent ? aEvent() : QString();
}

const TBrandingValues& TCorvantiConfiguration2014ConfigurationForm::Branding() const
{
  // Once SetBranding has run, the form's own copy wins over the values in force for the program.
  // The answer is a reference, and a later SetBranding changes what it refers to.
  return mBranding ? *mBranding : BrandingValues();
}

QString TCorvantiConfiguration2014ConfigurationForm::ThisComputerName() const
{
  return Ask(mGetThisComputerNameEvent);
}

void TCorvantiConfiguration2014ConfigurationForm::SetClock(TConfigurationFormClock aClock)
{
  // The page gets the completed clock, not the one passed in, so both measure by the same source.
  // Ticks already kept by this form are not converted, so the clock should be set before messages
  // arrive.
  mClock = TConfigurationFormClock::Completed(std::move(aClock));
  TabSheet_Replicator->SetClock(mClock);
}

void TCorvantiConfiguration2014ConfigurationForm::SetProgramFolder(const QString& aFolder)
{
  mProgramFolder = aFolder;
  TabSheet_GeneralInformation->SetProgramFolder(aFolder);
}

void TCorvantiConfiguration2014ConfigurationForm::SetBranding(const TBrandingValues& aBranding)
{
  // Fonts, title and images follow at once. The menu links take their captions and visibility from
  // LanguageChanged, which has to be called as well if they are to follow.
  mBranding = aBranding;
  ApplyFonts();
  setWindowTitle(Branding().Application);
  ShowBrandingImages();
}

// ---------------------------------------------------------------------------------------------
// Controls

TKeyPressPanel* TCorvantiConfiguration2014ConfigurationForm::NewMenuEntry(QWidget* aParent)
{
  // The caller still has to set the tags that painting and clicking read: the id as StringTag, and
  // the script index, or -1 for no script, as ExtraTag.
  auto* entry = new TKeyPressPanel(aParent);
  entry->setFixedHeight(MenuEntryHeight);
  entry->setCursor(Qt::PointingHandCursor);
  entry->OnPaint([this](TKeyPressPanel* aPanel, QPainter& aCanvas) { PaintMenuEntry(aPanel, aCanvas); });
  entry->OnClick([this](TKeyPressPanel* aPanel) { MenuEntryClick(aPanel); });
  MakeClickableByKeyAndHighlighted(entry);
  return entry;
}

void TCorvantiConfiguration2014ConfigurationForm::PaintMenuEntry(TKeyPressPanel* aPanel, QPainter& aCanvas)
{
  const bool isScript = aPanel->StringTag() == DefaultScriptsId;
  // All script entries share the id DefaultScriptsId, so a script must match by ExtraTag too,
  // while other entries match by id alone. With script 2 selected, only the entry tagged 2 is
  // marked. General information is marked when no id is selected.
  const bool selected = aPanel == mMenuGeneralInformation
                            ? mSelectedReplicatorId.isEmpty()
                            : aPanel->StringTag() == mSelectedReplicatorId &&
                                  (!isScript || aPanel->ExtraTag() == mSelectedScriptIndex);
  // A nonzero Tag means focus or hover. It gets the same background as the selection, so the bold
  // text below is what tells the selected entry apart.
  aCanvas.fillRect(aPanel->rect(), (selected || aPanel->Tag() != 0) ? MenuHighlightColour() : MenuColour());

  int textLeft = 14;
  // RepaintReplicators sets this property to a resource path. General information has none, so its
  // text starts at 14 instead of 42.
  const QString icon = aPanel->property("MenuIcon").toString();
  if (!icon.isEmpty()) {
    const QPixmap pixmap(icon);
    // Centres the icon in a column 20 wide that starts at 14. A pixmap 15 wide and 16 high in an
    // entry 26 high lands at x = 14 + 5 / 2 = 16 and y = 10 / 2 = 5.
    aCanvas.drawPixmap(14 + (20 - pixmap.width()) / 2, (aPanel->height() - pixmap.height()) / 2, pixmap);
    textLeft = 42;
  }
  QFont font = aPanel->font();
  if (selected) {
    // The selected recognition in the bold face; a selected script stays in the regular face.
    if (!isScript)
      font.setFamily(Branding().FontBold);
    font.setBold(true);
  }
  aCanvas.setFont(font);
  aCanvas.setPen(Qt::white);
  // The text is measured only now that the font is settled: a bold caption is wider and has to be
  // shortened earlier.
  const QRect textRect = aPanel->rect().adjusted(textLeft, 0, -6, 0);
  // The caption keeps the leading spaces that make room for the icon; the icon is placed exactly
  // instead, so they are not drawn.
  const QString text =
      QFontMetrics(font).elidedText(aPanel->Caption().trimmed(), Qt::ElideRight, textRect.width());
  aCanvas.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
}

void TCorvantiConfiguration2014ConfigurationForm::PaintRenameAction(TKeyPressPanel* aPanel, QPainter& aCanvas)
{
  aCanvas.fillRect(aPanel->rect(), Qt::white);
  const QPixmap pencil(QStringLiteral(":/mainwindow/MODIFY_12X12"));
  aCanvas.drawPixmap((aPanel->width() - pencil.width()) / 2, (aPanel->height() - pencil.height()) / 2,
                     pencil);
  if (aPanel->Tag() != 0) {
    // A grey frame while focused or hovered, dotted while only hovered.
    aCanvas.setPen(
        QPen(QColor(128, 128, 128), 1, aPanel->Tag() == HighlightHover ? Qt::DotLine : Qt::SolidLine));
    aCanvas.setBrush(Qt::NoBrush);
    // With a pen one pixel wide, drawRect reaches one pixel beyond the given width and height.
    // Shrinking by one keeps the right and bottom lines inside the panel: 15 by 15 for a panel of
    // 16 by 16.
    aCanvas.drawRect(aPanel->rect().adjusted(0, 0, -1, -1));
  }
}

void TCorvantiConfiguration2014ConfigurationForm::BuildControls()
{
  setMinimumSize(900, 620);
  resize(960, 660);
  setAutoFillBackground(true);
  QPalette whitePalette = palette();
  whitePalette.setColor(QPalette::Window, Qt::white);
  setPalette(whitePalette);

  auto* formLayout = new QHBoxLayout(this);
  formLayout->setContentsMargins(0, 0, 0, 0);
  formLayout->setSpacing(0);

  // Menu.
  Panel_Menu = new QWidget(this);
  Panel_Menu->setObjectName(QStringLiteral("Panel_Menu"));
  Panel_Menu->setFixedWidth(MenuWidth);
  Panel_Menu->setAutoFillBackground(true);
  QPalette menuPalette = Panel_Menu->palette();
  menuPalette.setColor(QPalette::Window, MenuColour());
  Panel_Menu->setPalette(menuPalette);
  auto* menuLayout = new QVBoxLayout(Panel_Menu);
  menuLayout->setContentsMargins(0, 24, 0, 16);
  menuLayout->setSpacing(0);
  mMenuGeneralInformation = NewMenuEntry(Panel_Menu);
  mMenuGeneralInformation->setObjectName(QStringLiteral("mMenuGeneralInformation"));
  // -1 means no script, as on the replicator entries.
  mMenuGeneralInformation->SetExtraTag(-1);
  mMenuGeneralInformation->SetCaption(QStringLiteral("  General information"));
  menuLayout->addWidget(mMenuGeneralInformation);
  menuLayout->addSpacing(6);
  // The changing entries have a layout of their own, so they can be removed and added without
  // moving the links that follow.
  mMenuEntriesLayout = new QVBoxLayout();
  mMenuEntriesLayout->setSpacing(0);
  menuLayout->addLayout(mMenuEntriesLayout);
  menuLayout->addSpacing(14);
  // The links share ActionClick, which tells them apart by pointer. The captions given here last
  // until LanguageChanged sets the translated ones.
  auto addMenuAction = [this, menuLayout](const char* aName, const QString& aCaption) {
    TKeyPressPanel* action = NewLinkAction(Panel_Menu, true);
    action->setObjectName(QLatin1String(aName));
    action->OnClick([this](TKeyPressPanel* aPanel) { ActionClick(aPanel); });
    action->SetCaption(aCaption);
    action->setFixedWidth(MenuWidth);
    menuLayout->addWidget(action);
    return action;
  };
  mActionAddReplicator = addMenuAction("mActionAddReplicator", QStringLiteral("Add application"));
  mActionAddCallFieldScript =
      addMenuAction("mActionAddCallFieldScript", QStringLiteral("Add callfield script"));
  menuLayout->addSpacing(14);
  mActionOpenManual = addMenuAction("mActionOpenManual", QStringLiteral("Open manual"));
  mActionVisitWebsite = addMenuAction("mActionVisitWebsite", QStringLiteral("Visit website"));
  menuLayout->addStretch(1);
  formLayout->addWidget(Panel_Menu);

  // Right side: top bar, page header, pages, state lines.
  auto* rightSide = new QWidget(this);
  auto* rightLayout = new QVBoxLayout(rightSide);
  rightLayout->setContentsMargins(24, 12, 16, 8);
  rightLayout->setSpacing(8);

  auto* topBar = new QHBoxLayout();
  topBar->addStretch(1);
  auto* userLines = new QVBoxLayout();
  userLines->setSpacing(0);
  Label_UserName = new QLabel(rightSide);
  Label_UserName->setObjectName(QStringLiteral("Label_UserName"));
  Label_UserName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label_UserId = new QLabel(rightSide);
  Label_UserId->setObjectName(QStringLiteral("Label_UserId"));
  Label_UserId->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPalette greyText = Label_UserId->palette();
  greyText.setColor(QPalette::WindowText, QColor(110, 110, 110));
  Label_UserId->setPalette(greyText);
  userLines->addWidget(Label_UserName);
  userLines->addWidget(Label_UserId);
  topBar->addLayout(userLines);
  // The images start hidden and ShowBrandingImages picks the one to show. A hidden widget takes no
  // room in the layout, so they can all stand side by side in the top bar.
  auto newImage = [rightSide](const char* aName, const QString& aResource) {
    auto* image = new QLabel(rightSide);
    image->setObjectName(QLatin1String(aName));
    image->setPixmap(QPixmap(aResource));
    image->hide();
    return image;
  };
  Image_User = newImage("Image_User", QStringLiteral(":/mainwindow/USER_32X32"));
  Image_User_Tarnix = newImage("Image_User_Tarnix", QStringLiteral(":/mainwindow/USER_TARNIX_32X32"));
  Image_User_Qobalt = newImage("Image_User_Qobalt", QStringLiteral(":/mainwindow/USER_QOBALT_32X32"));
  Image_User_Mirrane = newImage("Image_User_Mirrane", QStringLiteral(":/mainwindow/USER_MIRRANE_32X32"));
  for (QLabel* image : {Image_User, Image_User_Tarnix, Image_User_Qobalt, Image_User_Mirrane})
    topBar->addWidget(image);
  mActionSignOut = NewLinkAction(rightSide, false);
  mActionSignOut->setObjectName(QStringLiteral("mActionSignOut"));
  SetActionCaption(mActionSignOut, QStringLiteral("Sign out"));
  mActionSignOut->OnClick([this](TKeyPressPanel* aPanel) { ActionClick(aPanel); });
  topBar->addSpacing(8);
  topBar->addWidget(mActionSignOut);
  rightLayout->addLayout(topBar);

  auto* headerLine = new QHBoxLayout();
  headerLine->setSpacing(6);
  Label_TabHeader = new QLabel(rightSide);
  Label_TabHeader->setObjectName(QStringLiteral("Label_TabHeader"));
  headerLine->addWidget(Label_TabHeader);
  mActionReplicatorRename = new TKeyPressPanel(rightSide);
  mActionReplicatorRename->setObjectName(QStringLiteral("mActionReplicatorRename"));
  mActionReplicatorRename->setFixedSize(16, 16);
  mActionReplicatorRename->setCursor(Qt::PointingHandCursor);
  mActionReplicatorRename->OnPaint(
      [this](TKeyPressPanel* aPanel, QPainter& aCanvas) { PaintRenameAction(aPanel, aCanvas); });
  mActionReplicatorRename->OnClick([this](TKeyPressPanel* aPanel) { ActionClick(aPanel); });
  MakeClickableByKeyAndHighlighted(mActionReplicatorRename);
  headerLine->addWidget(mActionReplicatorRename);
  headerLine->addStretch(1);
  rightLayout->addLayout(headerLine);
  auto* headerRule = new QFrame(rightSide);
  headerRule->setFrameShape(QFrame::HLine);
  headerRule->setFrameShadow(QFrame::Plain);
  QPalette rulePalette = headerRule->palette();
  rulePalette.setColor(QPalette::WindowText, QColor(210, 210, 210));
  headerRule->setPalette(rulePalette);
  rightLayout->addWidget(headerRule);

  PageControl = new QStackedWidget(rightSide);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  // The stretch of 1 gives the pages the spare height and leaves the state panel at the bottom.
  rightLayout->addWidget(PageControl, 1);
  BuildPages();
  // Must come before the next line, which puts Panel_State into the layout. ShowBrandingImages
  // stays last because it also calls into the general information page.
  BuildStateBar();
  rightLayout->addWidget(Panel_State);
  formLayout->addWidget(rightSide, 1);
  ShowBrandingImages();
}

void TCorvantiConfiguration2014ConfigurationForm::ApplyFonts()
{
  QFont regular = font();
  regular.setFamily(Branding().FontRegular);
  setFont(regular);
  if (Label_TabHeader) {
    QFont header = regular;
    // The size is worked out from the form's font, not from the label's, so repeated calls do not
    // add up: 9 points give 14.4 each time.
    header.setPointSizeF(regular.pointSizeF() * 1.6);
    Label_TabHeader->setFont(header);
  }
  if (TabSheet_Replicator)
    TabSheet_Replicator->SetNotificationFontFamily(Branding().FontRegular);
}

void TCorvantiConfiguration2014ConfigurationForm::ShowBrandingImages()
{
  // At most one user image becomes visible, since a single variant is compared with each image's
  // own. The general information page gets the same variant, so the two pictures agree.
  const TBrandingImageVariant variant = BrandingImageVariant(Branding().Product);
  Image_User->setVisible(variant == TBrandingImageVariant::eDefault);
  Image_User_Tarnix->setVisible(variant == TBrandingImageVariant::eTarnix);
  Image_User_Qobalt->setVisible(variant == TBrandingImageVariant::eQobalt);
  Image_User_Mirrane->setVisible(variant == TBrandingImageVariant::eMirrane);
  TabSheet_GeneralInformation->ShowBrandingImage(variant);
}

// ---------------------------------------------------------------------------------------------
// Operations of the application object

void TCorvantiConfiguration2014ConfigurationForm::StateSignedIn()
{
  // The user's details and the translated texts are put in place before show(), so the window does
  // not appear with those of an earlier user.
  Label_UserName->setText(Ask(mGetSigninResultUserNameEvent));
  Label_UserId->setText(Ask(mGetSigninResultEmailEvent));
  TabSheet_GeneralInformation->SetTenantName(Ask(mGetSigninResultTenantNameEvent));
  LanguageChanged();
  show();
  raise();
  activateWindow();
  // LanguageChanged has just restored the former selection; this drops it, so each sign-in starts
  // on the general information page, with the focus on its entry.
  SelectReplicator(QString(), -1);
  mMenuGeneralInformation->setFocus();
}

void TCorvantiConfiguration2014ConfigurationForm::StateSignedOut()
{
  // Hiding does not go through closeEvent, so the program keeps running. The user texts and the
  // selection stay as they are until the next StateSignedIn.
  hide();
}

void TCorvantiConfiguration2014ConfigurationForm::LanguageChanged()
{
  const TBrandingValues& branding = Branding();
  setWindowTitle(branding.Application);
  mMenuGeneralInformation->SetCaption(QStringLiteral("  ") +
                                      Translate(QStringLiteral("General information")));
  mActionAddReplicator->SetCaption(Translate(QStringLiteral("Add application")));
  mActionAddCallFieldScript->SetCaption(Translate(QStringLiteral("Add script")));
  mActionOpenManual->SetCaption(Translate(QStringLiteral("Open manual")));
  mActionOpenManual->setVisible(!branding.ManualExtension.isEmpty());
  // A caption from the branding is shown as it is, without translation; only the built-in one is
  // looked up.
  mActionVisitWebsite->SetCaption(branding.WebsiteCaption.isEmpty()
                                      ? Translate(QStringLiteral("Visit website"))
                                      : branding.WebsiteCaption);
  mActionVisitWebsite->setVisible(!branding.WebsiteAddress.isEmpty());
  SetActionCaption(mActionSignOut, Translate(QStringLiteral("Sign out")));
  TabSheet_GeneralInformation->LanguageChanged(branding);
  TabSheet_Replicator->LanguageChanged();
  TabSheet_CallFieldScript->LanguageChanged();
  Button_PellamReset->setText(Translate(QStringLiteral("Connect")));

  // The page header and the page texts that depend on the selection.
  SelectReplicator(mSelectedReplicatorId, mSelectedScriptIndex);
  PellamStateChanged();
}

void TCorvantiConfiguration2014ConfigurationForm::ClearMenuEntries()
{
  auto drop = [this](std::vector<TKeyPressPanel*>& aPanels) {
    for (TKeyPressPanel* panel : aPanels) {
      mMenuEntriesLayout->removeWidget(panel);
      panel->hide();
      // Out of the tree at once, freed when control returns to the event loop: the panel may be
      // the sender of the event that led here.
      panel->setParent(nullptr);
      panel->deleteLater();
    }
    // The pointers must go with the panels: UpdateMenuSelection and UpdateTabOrder walk these
    // lists and would otherwise reach deleted objects.
    aPanels.clear();
  };
  drop(mMenuReplicatorPanels);
  drop(mMenuCallFieldScriptPanels);
}

void TCorvantiConfiguration2014ConfigurationForm::RepaintReplicators()
{
  // The entries are made anew rather than updated, so a pointer to a former entry must not be used
  // after this call.
  ClearMenuEntries();
  const QString spaces(9, QLatin1Char(' '));
  const int count = ReplicatorCount();
  bool hasDefaultScripts = false;
  for (int index = 0; index < count; ++index) {
    const QString id = ReplicatorId(index);
    // The holder of the unlinked scripts gets no entry of its own. Its scripts follow after the
    // replicators wherever it stands in the list: for A, DefaultScriptsId, B the menu shows A, B
    // and then the scripts.
    if (id == DefaultScriptsId) {
      hasDefaultScripts = true;
      continue;
    }
    const TReplicatorInfoRecord record = ReplicatorInfoRecord(id);
    TKeyPressPanel* entry = NewMenuEntry(Panel_Menu);
    entry->setObjectName(QStringLiteral("mMenuReplicator_") + id);
    entry->SetStringTag(id);
    entry->SetExtraTag(-1);
    entry->SetCaption(spaces + record.ApplicationName);
    entry->setProperty("MenuIcon", record.Enabled ? QStringLiteral(":/mainwindow/REPLICATOR_20X20")
                                                  : QStringLiteral(":/mainwindow/REPLICATOR_DISABLED_20X20"));
    mMenuEntriesLayout->addWidget(entry);
    mMenuReplicatorPanels.push_back(entry);
  }
  if (hasDefaultScripts) {
    const TReplicatorInfoRecord defaultScripts = ReplicatorInfoRecord(DefaultScriptsId);
    for (int index = 0; index < defaultScripts.Scripts.size(); ++index) {
      const TCorvanti2014CommunicationReplicatorScriptRecord& script = defaultScripts.Scripts.at(index);
      TKeyPressPanel* entry = NewMenuEntry(Panel_Menu);
      entry->setObjectName(QStringLiteral("mMenuCallFieldScript_%1").arg(index));
      entry->SetStringTag(DefaultScriptsId);
      // The position in the record identifies the script, so the tags are right only until scripts
      // are added or removed; the menu then has to be rebuilt.
      entry->SetExtraTag(index);
      entry->SetCaption(spaces + script.Name);
      entry->setProperty("MenuIcon", script.Enabled ? QStringLiteral(":/mainwindow/ACTION_15X16")
                                                    : QStringLiteral(":/mainwindow/ACTION_DISABLED_15X16"));
      mMenuEntriesLayout->addWidget(entry);
      mMenuCallFieldScriptPanels.push_back(entry);
    }
  }
  ApplyFonts();
  // The former panels were part of the focus chain, so it is put together again with the new ones.
  UpdateTabOrder();
  // Checks the old selection against the new list. A replicator that has gone, or an index now
  // past the end, leads back to general information; after script 1 of three was deleted, index 1
  // selects the former script 2.
  SelectReplicator(mSelectedReplicatorId, mSelectedScriptIndex);
}

void TCorvantiConfiguration2014ConfigurationForm::UpdateTabOrder()
{
  std::vector<QWidget*> chain{mMenuGeneralInformation};
  chain.insert(chain.end(), mMenuReplicatorPanels.begin(), mMenuReplicatorPanels.end());
  chain.insert(chain.end(), mMenuCallFieldScriptPanels.begin(), mMenuCallFieldScriptPanels.end());
  chain.insert(chain.end(),
               {mActionAddReplicator, mActionAddCallFieldScript, mActionOpenManual, mActionVisitWebsite});
  // Then the right side from top to bottom: every link-like action takes the focus like a button,
  // the pencil and "Sign out" included. Hidden controls (other pages) are passed over.
  chain.insert(chain.end(), {mActionSignOut, mActionReplicatorRename});
  // The list type is spelled out because the pages are of different classes, and plain braces
  // could not find their common base.
  for (const TConfigurationFormTabSheet* page : std::initializer_list<const TConfigurationFormTabSheet*>{
           TabSheet_GeneralInformation, TabSheet_Replicator, TabSheet_CallFieldScript}) {
    const std::vector<QWidget*> pageChain = page->TabOrder();
    chain.insert(chain.end(), pageChain.begin(), pageChain.end());
  }
  chain.insert(chain.end(), {Button_PellamReset, Button_VESKStart});
  // setTabOrder links one pair at a time, so the pairs are set from front to back: A, B, C gives
  // A-B and then B-C.
  for (std::size_t index = 1; index < chain.size(); ++index)
    QWidget::setTabOrder(chain[index - 1], chain[index]);
}

void TCorvantiConfiguration2014ConfigurationForm::SelectReplicator(const QString& aReplicatorId,
                                                                   int aScriptIndex)
{
  // Starts from "nothing selected" and fills in only what proves valid. An unknown id, or
  // DefaultScriptsId with index 3 when there are three scripts, stays empty and leads to general
  // information. For a replicator the script index passed in is ignored.
  QString id;
  int scriptIndex = -1;
  if (ReplicatorExists(aReplicatorId)) {
    if (aReplicatorId != DefaultScriptsId) {
      id = aReplicatorId;
    } else {
      const TReplicatorInfoRecord record = ReplicatorInfoRecord(aReplicatorId);
      if (aScriptIndex >= 0 && aScriptIndex < record.Scripts.size()) {
        id = aReplicatorId;
        scriptIndex = aScriptIndex;
      }
    }
  }
  mSelectedReplicatorId = id;
  mSelectedScriptIndex = scriptIndex;
  // Each page hears only of its own kind: this one gets an empty id while a script is selected,
  // and the script page gets -1 while a replicator is. Both are told before any page is shown.
  TabSheet_Replicator->SetReplicatorId(id == DefaultScriptsId ? QString() : id);
  TabSheet_CallFieldScript->SetScriptIndex(scriptIndex);

  if (id.isEmpty())
    ShowGeneralInformationPage();
  else if (id == DefaultScriptsId)
    ShowCallFieldScriptPage();
  else
    ShowReplicatorPage();
  UpdateMenuSelection();
}

void TCorvantiConfiguration2014ConfigurationForm::UpdateMenuSelection()
{
  // PaintMenuEntry works out the marking from the selection members while painting, so no entry
  // holds a flag and a repaint of them all is enough.
  mMenuGeneralInformation->update();
  for (TKeyPressPanel* panel : mMenuReplicatorPanels)
    panel->update();
  for (TKeyPressPanel* panel : mMenuCallFieldScriptPanels)
    panel->update();
}

void TCorvantiConfiguration2014ConfigurationForm::IntegrationStateChanged(const QString& aIntegrationId)
{
  // The empty check is needed because the selected id is empty on the general information page and
  // would match an empty argument. VESKStateChanged passes the selected id unchecked and relies on
  // this test.
  if (!aIntegrationId.isEmpty() && aIntegrationId == mSelectedReplicatorId &&
      aIntegrationId != DefaultScriptsId)
    TabSheet_Replicator->ShowReplicatorDetails();
}

void TCorvantiConfiguration2014ConfigurationForm::ReplicatorSynchronizationMessage(
    const QString& aReplicatorId, const QString& aMessage)
{
  // A message for a replicator that is not selected is dropped, not kept for later.
  if (!aReplicatorId.isEmpty() && aReplicatorId == mSelectedReplicatorId)
    TabSheet_Replicator->ShowSynchronizationMessage(aMessage);
}

void TCorvantiConfiguration2014ConfigurationForm::VESKMessageReceived()
{
  // Only the time is kept here; the display is next brought up to date by SecondTick or
  // VESKStateChanged.
  mVESKLastMessageTick = mClock.TickCount();
}

void TCorvantiConfiguration2014ConfigurationForm::VESKStartGracePeriod()
{
  // A tick of mClock, so it may be compared only with other ticks of that clock.
  mVESKGraceTick = mClock.TickCount();
}

void TCorvantiConfiguration2014ConfigurationForm::VESKStateChanged()
{
  ShowVESKState();
  // The selected recognition's synchronization line says whether the service is active, so it
  // follows the service, not only the recognition's own state: a run cut off by a stopped service
  // would otherwise still show its last progress.
  IntegrationStateChanged(mSelectedReplicatorId);
}

void TCorvantiConfiguration2014ConfigurationForm::SecondTick()
{
  // Shows the state again without any report having come in, since no event announces that time
  // has passed.
  ShowVESKState();
}

// ---------------------------------------------------------------------------------------------
// User actions

void TCorvantiConfiguration2014ConfigurationForm::MenuEntryClick(TKeyPressPanel* aPanel)
{
  aPanel->setFocus();
  // General information is recognised by its pointer, as it has no id; the other entries carry
  // their selection in their tags.
  if (aPanel == mMenuGeneralInformation)
    SelectReplicator(QString(), -1);
  else
    SelectReplicator(aPanel->StringTag(), aPanel->ExtraTag());
}

void TCorvantiConfiguration2014ConfigurationForm::ActionClick(TKeyPressPanel* aPanel)
{
  using enum TCorvanti2014CommunicationCommandReplicatorInfoUpdateEnum;
  if (aPanel == mActionAddReplicator) {
    // The empty id stands for a replicator that does not exist yet.
    if (mOpenWizardFormRecognitionEvent)
      mOpenWizardFormRecognitionEvent(QString(), eCorvanti2014CommunicationCommandReplicatorInfoUpdateAll);
  } else if (aPanel == mActionAddCallFieldScript) {
    // -1 likewise stands for a new script; an index from 0 up would name an existing one.
    if (mOpenWizardFormScriptEvent)
      mOpenWizardFormScriptEvent(DefaultScriptsId, -1);
  } else if (aPanel == mActionOpenManual) {
    ActionOpenManualClick();
  } else if (aPanel == mActionVisitWebsite) {
    ActionVisitWebsiteClick();
  } else if (aPanel == mActionSignOut) {
    // Posted rather than sent, so the handler runs only after this click has been dealt with and
    // control is back in the event loop. Qt deletes a posted event itself.
    if (mMessageHandler)
      QCoreApplication::postEvent(mMessageHandler, new QEvent(ConfigurationFormSignOutEventType));
  } else if (aPanel == mActionReplicatorRename) {
    // On the general information page there is nothing to rename, so the click has no effect.
    if (!mSelectedReplicatorId.isEmpty() && mOpenReplicatorNameFormEvent)
      mOpenReplicatorNameFormEvent(mSelectedReplicatorId);
  }
}

bool TCorvantiConfiguration2014ConfigurationForm::ShellOpen(const QString& aTarget)
{
  // A connected callback replaces the desktop completely, and its answer is passed on.
  if (mShellOpenEvent)
    return mShellOpenEvent(aTarget);
  // An existing file must be turned into a file URL: parsed as an address, the drive letter of
  // "C:/x.pdf" would be taken for the scheme. Anything else is treated as an address.
  const QUrl url = QFileInfo::exists(aTarget) ? QUrl::fromLocalFile(aTarget) : QUrl(aTarget);
  return QDesktopServices::openUrl(url);
}

void TCorvantiConfiguration2014ConfigurationForm::ActionOpenManualClick()
{
  // A folder set with SetProgramFolder goes before the one the program runs from.
  const QString folder = mProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : mProgramFolder;
  const QString manual = QDir(folder).filePath(Branding().Application + QStringLiteral(".pdf"));
  // A missing manual is reported by the opener too: the link is only shown when one was installed.
  if (!QFileInfo::exists(manual) && !mShellOpenEvent)
    return;
  // The desktop picks the program; when no program is associated it offers its own choice.
  ShellOpen(manual);
}

void TCorvantiConfiguration2014ConfigurationForm::ActionVisitWebsiteClick()
{
  const QString address = Branding().WebsiteAddress;
  // The link stays visible until LanguageChanged hides it for an empty address, so a click can
  // still arrive here without one.
  if (!address.isEmpty())
    ShellOpen(address);
}

void TCorvantiConfiguration2014ConfigurationForm::closeEvent(QCloseEvent* aEvent)
{
  // The window closes in either case; the callback decides what happens to the program. Without
  // one the program ends, and quit() takes effect once control is back in the event loop.
  aEvent->accept();
  if (mCloseEvent)
    mCloseEvent();
  else
    QCoreApplication::quit();
}
