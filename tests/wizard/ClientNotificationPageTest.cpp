/*
 * Drives the client notification page as a user would, by keys, menu entries and caret moves, and
 * compares two views of the result. NotificationTemplate gives the stored form, where $(...) marks
 * a recognition field and #(...) a call field; ShownPieces gives what the editor displays, where
 * these are coloured labels without brackets. The fixture's Open builds a page with its translator
 * and has to come first in each test or table row. Placing the caret before typing or triggering a
 * menu entry decides where the text lands.
 */
#include "wizard/recognition/WizardStepClientNotificationFrame.h"

#include "QtPrinters.h"
#include "localization/CorvantiConfiguration2014Translator.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

using TFields = TCorvanti2014CommunicationReplicatorDatasourceFieldRecordArray;
using TTemplate = TCorvanti2014CommunicationNotificationTemplateRecord;

constexpr int DutchLanguageId = 19;

// The identifier is the label in lower case, so the two differ for any label with a capital.
// Expected templates use the label, which shows that placeholders are written with labels and not
// identifiers.
TCorvanti2014CommunicationReplicatorDatasourceFieldRecord
Field(const QString& aLabel, const QString& aType = QStringLiteral("Custom field"))
{
  TCorvanti2014CommunicationReplicatorDatasourceFieldRecord field;
  field.FieldLabel = aLabel;
  field.Identifier = aLabel.toLower();
  field.FieldType = aType;
  return field;
}

TTemplate Template(const QString& aHeader, const QStringList& aBody)
{
  TTemplate result;
  result.Header = aHeader;
  result.Body = aBody;
  return result;
}

// What a line of the editor looks like: its pieces of one colour, as "text" + ":" + colour name.
QStringList ShownPieces(const QTextBlock& aBlock)
{
  // Qt may split a line into more fragments than there are colours, so neighbours of one colour
  // are joined here. Two blue fields side by side therefore come out as one piece, such as "order
  // dateORDER:blue".
  QStringList pieces;
  QString text;
  QString colour;
  // Skips empty text, so the call made at the first fragment, while no colour is known yet, adds
  // nothing.
  const auto flush = [&] {
    if (!text.isEmpty())
      pieces.append(text + QLatin1Char(':') + colour);
    text.clear();
  };
  for (auto it = aBlock.begin(); !it.atEnd(); ++it) {
    const QTextCharFormat format = it.fragment().charFormat();
    // Text without a foreground brush is drawn in the default colour; it counts as black here, the
    // same as text explicitly set to black.
    const QColor color =
        format.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : format.foreground().color();
    // Other colours keep their hexadecimal name, so an unexpected one shows up readably in the
    // failure message.
    const QString name = color == QColor(0, 0, 255)   ? QStringLiteral("blue")
                         : color == QColor(0, 128, 0) ? QStringLiteral("green")
                         : color == QColor(0, 0, 0)   ? QStringLiteral("black")
                                                      : color.name();
    // The colour changes at this fragment: the text gathered so far has to go out under the old
    // colour before the new one is stored.
    if (name != colour)
      flush();
    colour = name;
    text += it.fragment().text();
  }
  // The last piece has no colour change behind it and would be lost without this call.
  flush();
  return pieces;
}

// Shared by the page tests. A table test calls Open once for each row, and each call replaces the
// page of the row before.
class ClientNotificationPageTest : public ::testing::Test
{
protected:
  // The language and both callbacks are set before Initialize, so the page can already ask for
  // translations while it fills its labels and default template. The wait for the window comes
  // last, since key events and popup menus need a page that is on screen. Its ASSERT ends just
  // this function, not the calling test.
  void Open(const TFields& aFields, int aLanguageId = 9)
  {
    mTranslator.SetLanguageId(aLanguageId);
    mPage = std::make_unique<TWizardStepClientNotificationFrame>(nullptr, false, aFields);
    mPage->OnTranslate([this](const QString& aText) { return mTranslator.Translate(aText); });
    mPage->OnGetCurrentLanguageId([this] { return mTranslator.LanguageId(); });
    mPage->Initialize();
    mPage->resize(640, 480);
    mPage->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mPage.get()));
  }
  QTextEdit* Editor() const { return mPage->RichEdit_NotificationTemplate; }
  // Fetched anew at each use, because typing and setting a template change the document and with
  // it the last line.
  QTextBlock LastLine() const { return Editor()->document()->lastBlock(); }
  // Types aText at the end of the editor on a new line, key by key.
  void TypeLine(const QString& aText)
  {
    Editor()->setFocus();
    Editor()->moveCursor(QTextCursor::End);
    // Return opens a new line first, so the typed text becomes a body line and leaves the header
    // alone.
    QTest::keyClick(Editor(), Qt::Key_Return);
    // Sent as single keys because the page reworks the text after each one; inserting the string
    // at once would skip the states in between.
    QTest::keyClicks(Editor(), aText);
  }
  // Compares the text as the action stores it, so an ampersand has to be given doubled. Gives null
  // when no entry has that text.
  QAction* MenuEntry(QMenu* aMenu, const QString& aShown) const
  {
    for (QAction* action : aMenu->actions())
      if (action->text() == aShown)
        return action;
    return nullptr;
  }

  // Declared before the page so that it is destroyed after it; the page's callbacks reach the
  // translator through this fixture.
  TCorvantiConfiguration2014Translator mTranslator;
  std::unique_ptr<TWizardStepClientNotificationFrame> mPage;
};

TEST_F(ClientNotificationPageTest, NewRecognitionGetsTheDefaultTemplateWithColouredFields)
{
  // Phone and City are offered too but get no line of their own in the default body, which here
  // lists Name and Company followed by two call fields.
  Open({Field(QStringLiteral("Phone"), QStringLiteral("Phone number")), Field(QStringLiteral("Name")),
        Field(QStringLiteral("Company")), Field(QStringLiteral("City"))});
  EXPECT_EQ(QStringLiteral("Client call notification"), mPage->Label_Header->text());
  const TTemplate shown = mPage->NotificationTemplate();
  EXPECT_EQ(QStringLiteral("Incoming call"), shown.Header);
  EXPECT_EQ((QStringList{QStringLiteral("Name: $(Name)"), QStringLiteral("Company: $(Company)"),
                         QStringLiteral("Caller number: #(Caller number)"),
                         QStringLiteral("Application name: #(Application name)")}),
            shown.Body);
  const QTextBlock header = Editor()->document()->firstBlock();
  EXPECT_EQ(QStringList{QStringLiteral("Incoming call:black")}, ShownPieces(header));
  // The header line is set in 11 points and body lines in 8. Rounding allows for a size that isn't
  // stored as an exact whole number.
  EXPECT_EQ(11, qRound(header.begin().fragment().charFormat().fontPointSize()));
  const QTextBlock name = header.next();
  EXPECT_EQ((QStringList{QStringLiteral("Name: :black"), QStringLiteral("Name:blue")}), ShownPieces(name));
  EXPECT_EQ(8, qRound(name.begin().fragment().charFormat().fontPointSize()));
  // Two lines below Name, past Company, stands the first call field: green, where recognition
  // fields are blue.
  EXPECT_EQ((QStringList{QStringLiteral("Caller number: :black"), QStringLiteral("Caller number:green")}),
            ShownPieces(name.next().next()));
  EXPECT_EQ(QStringLiteral("* Windows allows a maximum of 255 characters"),
            mPage->Label_255CharacterLimitation->text());
  EXPECT_TRUE(mPage->ReadyToProceed());
}

// Templates given to the page and read back from it: the code form stored, the pieces shown.
TEST_F(ClientNotificationPageTest, TemplatesGivenToThePageReadBackAsStored)
{
  struct TCase
  {
    const char* Name;
    TFields Fields;
    TTemplate Given;
    // Differs from Given where the page normalises: label case, unknown fields, leading empty
    // lines and the default text.
    TTemplate Stored;
    QStringList LastLineShown;
  };
  // The closing bracket inside this label would end a placeholder too early, so the stored form
  // puts a backslash before it. The literal "$(Total (net\\))" is $(Total (net\)) in memory: the
  // first closing bracket belongs to the label and the second ends the placeholder.
  const QString total = QStringLiteral("Total (net)");
  // Labels match without regard to case, but the two views differ afterwards. "$(order
  // date)$(ORDER)" is stored with the fields' spelling, "$(Order date)$(Order)", while the editor
  // goes on showing "order dateORDER". Trying Order first would leave " date" behind as plain
  // text, hence the longest label wins.
  const TCase cases[] = {
      {"a label with a bracket is escaped in the default body and survives the round trip",
       {Field(total)},
       {},
       Template(QStringLiteral("Incoming call"), {QStringLiteral("Total (net): $(Total (net\\))"),
                                                  QStringLiteral("Caller number: #(Caller number)"),
                                                  QStringLiteral("Application name: #(Application name)")}),
       {QStringLiteral("Application name: :black"), QStringLiteral("Application name:green")}},
      {"the escaped placeholder shows the bare label in blue",
       {Field(total), Field(QStringLiteral("Name"))},
       Template(QStringLiteral("Call"), {QStringLiteral("$(Total (net\\)) for $(name)")}),
       Template(QStringLiteral("Call"), {QStringLiteral("$(Total (net\\)) for $(Name)")}),
       {QStringLiteral("Total (net):blue"), QStringLiteral(" for :black"), QStringLiteral("name:blue")}},
      {"an unknown field loses its brackets",
       {Field(QStringLiteral("Name"))},
       Template(QStringLiteral("Call"), {QStringLiteral("$(Unknown) and #(Nothing)")}),
       Template(QStringLiteral("Call"), {QStringLiteral("Unknown and Nothing")}),
       {QStringLiteral("Unknown and Nothing:black")}},
      {"a nested opening keeps the outer one as text",
       {Field(QStringLiteral("Name"))},
       Template(QStringLiteral("Call"), {QStringLiteral("$($(Name) #(#(Ddi name)")}),
       Template(QStringLiteral("Call"), {QStringLiteral("$($(Name) #(#(Ddi name)")}),
       {QStringLiteral("$(:black"), QStringLiteral("Name:blue"), QStringLiteral(" #(:black"),
        QStringLiteral("Ddi name:green")}},
      {"the longest label wins when one label begins another",
       {Field(QStringLiteral("Order")), Field(QStringLiteral("Order date"))},
       Template(QStringLiteral("Call"), {QStringLiteral("$(order date)$(ORDER)")}),
       Template(QStringLiteral("Call"), {QStringLiteral("$(Order date)$(Order)")}),
       {QStringLiteral("order dateORDER:blue")}},
      {"empty lines before the header vanish, empty lines after it stay",
       {},
       Template(QString(), {QString(), QStringLiteral("Header"), QString(), QStringLiteral("Body")}),
       Template(QStringLiteral("Header"), {QString(), QStringLiteral("Body")}),
       {QStringLiteral("Body:black")}},
      {"an empty template shows the default one",
       {Field(QStringLiteral("Phone"), QStringLiteral("Phone number"))},
       Template(QString(), {}),
       Template(QStringLiteral("Incoming call"), {QStringLiteral("Caller number: #(Caller number)"),
                                                  QStringLiteral("Application name: #(Application name)")}),
       {QStringLiteral("Application name: :black"), QStringLiteral("Application name:green")}},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Name);
    // A new page for each row, so no text or field list from the row before can affect the result.
    Open(row.Fields);
    mPage->SetNotificationTemplate(row.Given);
    const TTemplate stored = mPage->NotificationTemplate();
    EXPECT_EQ(row.Stored.Header, stored.Header);
    EXPECT_EQ(row.Stored.Body, stored.Body);
    // Just the last line is compared, so each row puts the text of interest there.
    EXPECT_EQ(row.LastLineShown, ShownPieces(LastLine()));
  }
}

// Text typed into the editor is put back in form after every key.
TEST_F(ClientNotificationPageTest, TypedPlaceholdersTurnIntoColouredFields)
{
  struct TCase
  {
    const char* Name;
    TFields Fields;
    QString Typed;
    // The single body line expected after typing; the header must stay untouched.
    QString StoredLine;
    QStringList Shown;
  };
  // The closing bracket completes a placeholder, and the label is then shown as it was typed:
  // "$(name)" gives a blue "name". One more key, the "!" in the second row, redraws it with the
  // field's spelling as "Name". The stored form has the field's spelling in both cases. A call
  // field shows its own name at once, even when typed as "caller NUMBER".
  const TCase cases[] = {
      {"a known label in other case turns blue and is stored as the field writes it",
       {Field(QStringLiteral("Name"))},
       QStringLiteral("Hi $(name)"),
       QStringLiteral("Hi $(Name)"),
       {QStringLiteral("Hi :black"), QStringLiteral("name:blue")}},
      {"a key typed after the field shows the label as the field writes it",
       {Field(QStringLiteral("Name"))},
       QStringLiteral("Hi $(name)!"),
       QStringLiteral("Hi $(Name)!"),
       {QStringLiteral("Hi :black"), QStringLiteral("Name:blue"), QStringLiteral("!:black")}},
      {"an unknown label stays black without brackets",
       {Field(QStringLiteral("Name"))},
       QStringLiteral("$(Unknown) x"),
       QStringLiteral("Unknown x"),
       {QStringLiteral("Unknown x:black")}},
      {"the longer of two labels that begin alike",
       {Field(QStringLiteral("Order")), Field(QStringLiteral("Order date"))},
       QStringLiteral("$(order date)"),
       QStringLiteral("$(Order date)"),
       {QStringLiteral("order date:blue")}},
      {"a call field placeholder turns green",
       {},
       QStringLiteral("#(caller NUMBER)"),
       QStringLiteral("#(Caller number)"),
       {QStringLiteral("Caller number:green")}},
      {"a call field's name typed as text stays text",
       {},
       QStringLiteral("Caller number"),
       QStringLiteral("Caller number"),
       {QStringLiteral("Caller number:black")}},
      {"text typed after a field is not part of it",
       {Field(QStringLiteral("Name"))},
       QStringLiteral("$(Name)s"),
       QStringLiteral("$(Name)s"),
       {QStringLiteral("Name:blue"), QStringLiteral("s:black")}},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Name);
    Open(row.Fields);
    // A header without body lines, so the line typed next is the whole body. The header also keeps
    // the template from being empty, which would bring in the default text.
    mPage->SetNotificationTemplate(Template(QStringLiteral("Incoming call"), {}));
    TypeLine(row.Typed);
    const TTemplate stored = mPage->NotificationTemplate();
    EXPECT_EQ(QStringLiteral("Incoming call"), stored.Header);
    EXPECT_EQ(QStringList{row.StoredLine}, stored.Body);
    EXPECT_EQ(row.Shown, ShownPieces(LastLine()));
    // Text that was typed and then reworked has to keep the body size and not take over the
    // header's 11 points.
    EXPECT_EQ(8, qRound(LastLine().begin().fragment().charFormat().fontPointSize()));
  }
}

TEST_F(ClientNotificationPageTest, CaretStaysBehindAFieldTypedInTheMiddleOfALine)
{
  Open({Field(QStringLiteral("Name"))});
  // Two spaces between the words: the field is typed between them, so each side keeps one.
  mPage->SetNotificationTemplate(Template(QStringLiteral("Call"), {QStringLiteral("Hi  there")}));
  Editor()->setFocus();
  QTextCursor cursor(LastLine());
  // Cursor positions count from the start of the document, so the line's own start is added.
  // Offset 3 lies behind "Hi " and before the second space.
  cursor.setPosition(LastLine().position() + 3);
  Editor()->setTextCursor(cursor);
  // On the closing bracket seven typed characters shrink to the four of the label. The X typed
  // next shows where the caret ended up: it must stand directly behind the field, giving "Hi
  // $(Name)X there".
  QTest::keyClicks(Editor(), QStringLiteral("$(name)X"));
  EXPECT_EQ(QStringList{QStringLiteral("Hi $(Name)X there")}, mPage->NotificationTemplate().Body);
}

TEST_F(ClientNotificationPageTest, FirstLineLeftEmptyMakesTheSecondTheHeader)
{
  Open({});
  mPage->SetNotificationTemplate(Template(QStringLiteral("Incoming call"), {QStringLiteral("Body")}));
  // Remove the header's text by keys: the first line is empty now.
  Editor()->setFocus();
  QTextCursor cursor(Editor()->document()->firstBlock());
  // The selection covers the header's text but not its line break, so Delete leaves an empty first
  // line and doesn't pull the body up into it.
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  Editor()->setTextCursor(cursor);
  QTest::keyClick(Editor(), Qt::Key_Delete);
  const TTemplate stored = mPage->NotificationTemplate();
  // Empty lines at the top are skipped when the template is read, so "Body" moves up to be the
  // header and nothing remains for the body.
  EXPECT_EQ(QStringLiteral("Body"), stored.Header);
  EXPECT_TRUE(stored.Body.isEmpty());
}

TEST_F(ClientNotificationPageTest, MenusInsertFieldsAtTheCaretInTheirColours)
{
  Open({Field(QStringLiteral("Name")), Field(QStringLiteral("R&D team"))});
  QStringList callEntries;
  // The call entries are expected in alphabetical order of their shown text, whatever fields the
  // page was given.
  for (QAction* action : mPage->PopupMenu_Call->actions())
    callEntries.append(action->text());
  EXPECT_EQ((QStringList{QStringLiteral("Application name"), QStringLiteral("Caller name"),
                         QStringLiteral("Caller number"), QStringLiteral("Ddi name"),
                         QStringLiteral("Ddi number"), QStringLiteral("Device name"),
                         QStringLiteral("Device number"), QStringLiteral("Start time")}),
            callEntries);
  // Labels in field order, an "&" shown as itself.
  QStringList recognitionEntries;
  // In a Qt menu a single ampersand marks the next letter as shortcut and isn't shown, so the
  // label "R&D team" has to be stored as "R&&D team".
  for (QAction* action : mPage->PopupMenu_Recognition->actions())
    recognitionEntries.append(action->text());
  EXPECT_EQ((QStringList{QStringLiteral("Name"), QStringLiteral("R&&D team")}), recognitionEntries);

  mPage->SetNotificationTemplate(Template(QStringLiteral("Call"), {QStringLiteral("From  now")}));
  Editor()->setFocus();
  QTextCursor cursor(LastLine());
  // Offset 5 is behind "From " and before the second space, so the fields end up with a space on
  // either side.
  cursor.setPosition(LastLine().position() + 5);
  Editor()->setTextCursor(cursor);

  // The click has to return while the menu is still open; a menu that blocked until it was closed
  // would hang the test here.
  mPage->Button_AddCallField->click();
  ASSERT_TRUE(mPage->PopupMenu_Call->isVisible());
  QAction* callerNumber = MenuEntry(mPage->PopupMenu_Call, QStringLiteral("Caller number"));
  ASSERT_NE(nullptr, callerNumber);
  callerNumber->trigger();
  mPage->PopupMenu_Call->close();

  // The caret isn't moved between the two insertions, so the second field lands directly behind
  // the first. This shows that inserting a field leaves the caret after it.
  mPage->Button_AddRecognitionField->click();
  ASSERT_TRUE(mPage->PopupMenu_Recognition->isVisible());
  QAction* team = MenuEntry(mPage->PopupMenu_Recognition, QStringLiteral("R&&D team"));
  ASSERT_NE(nullptr, team);
  team->trigger();
  mPage->PopupMenu_Recognition->close();

  // The label goes in with its single ampersand; the doubled one belongs to the menu text alone.
  EXPECT_EQ(QStringList{QStringLiteral("From #(Caller number)$(R&D team) now")},
            mPage->NotificationTemplate().Body);
  EXPECT_EQ((QStringList{QStringLiteral("From :black"), QStringLiteral("Caller number:green"),
                         QStringLiteral("R&D team:blue"), QStringLiteral(" now:black")}),
            ShownPieces(LastLine()));

  // A selection is replaced by the chosen field.
  QTextCursor selection(LastLine());
  // Selects the last three characters, "now", and leaves the space before them. The length is that
  // of the shown text, where fields count without their brackets.
  selection.setPosition(LastLine().position() + LastLine().text().size() - 3);
  selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  Editor()->setTextCursor(selection);
  // Triggered without opening the menu, which is enough for the insertion itself. The selected
  // word must vanish, and the blue field before the space must stay whole.
  MenuEntry(mPage->PopupMenu_Recognition, QStringLiteral("Name"))->trigger();
  EXPECT_EQ(QStringList{QStringLiteral("From #(Caller number)$(R&D team) $(Name)")},
            mPage->NotificationTemplate().Body);
}

TEST_F(ClientNotificationPageTest, DutchShowsDutchCallFieldsAndStoresEnglishOnes)
{
  Open({Field(QStringLiteral("Name"))}, DutchLanguageId);
  EXPECT_EQ(QStringLiteral("Gespreksmelding in de client"), mPage->Label_Header->text());
  EXPECT_EQ(QStringLiteral("* Windows staat maximaal 255 tekens toe"),
            mPage->Label_255CharacterLimitation->text());
  const TTemplate stored = mPage->NotificationTemplate();
  // The default header is translated and stored as such, whereas the body's placeholders keep the
  // English call field names. A stored template thus stays readable when the page runs in another
  // language.
  EXPECT_EQ(QStringLiteral("Inkomend gesprek"), stored.Header);
  EXPECT_EQ((QStringList{QStringLiteral("Name: $(Name)"), QStringLiteral("Caller number: #(Caller number)"),
                         QStringLiteral("Application name: #(Application name)")}),
            stored.Body);
  // The first line is the header and the second is Name, so this is the caller line. Its plain
  // text stays English and just the green field shows the Dutch name.
  const QTextBlock callerLine = Editor()->document()->firstBlock().next().next();
  EXPECT_EQ((QStringList{QStringLiteral("Caller number: :black"), QStringLiteral("Nummer beller:green")}),
            ShownPieces(callerLine));

  // One Dutch name contains another ("Naam doorkiesnummer" holds "doorkiesnummer"): each reads
  // back as its own field.
  mPage->SetNotificationTemplate(Template(QStringLiteral("Call"), {}));
  Editor()->setFocus();
  // The document holds nothing but the header, so its end is the end of the first line and both
  // fields become part of the header.
  Editor()->moveCursor(QTextCursor::End);
  MenuEntry(mPage->PopupMenu_Call, QStringLiteral("Naam doorkiesnummer"))->trigger();
  MenuEntry(mPage->PopupMenu_Call, QStringLiteral("Doorkiesnummer"))->trigger();
  // The shown text is "Call" followed by "Naam doorkiesnummer" and "Doorkiesnummer" without a gap.
  // Searching the text for names could find the shorter one inside the longer; the expected result
  // needs Ddi name first and Ddi number second, each exactly once.
  EXPECT_EQ(QStringLiteral("Call#(Ddi name)#(Ddi number)"), mPage->NotificationTemplate().Header);
}

} // namespace
